/*
 * Parses XML property lists with a recursive reader over QXmlStreamReader, and reads settings
 * pages from them. parse() skips the plist wrapper and reads one value. readValue() dispatches on
 * the tag, and readDict() and readArray() recurse back into it. fail() records the first error,
 * which every level checks so it can unwind. specifiers() and loadDefaults() open a page file,
 * parse it and take its PreferenceSpecifiers list; any read or parse failure gives an empty or
 * false result.
 */
#include "platform/SettingsPages.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>
#include <charconv>

const QStringList& SettingsPages::pageNames() {
    static const QStringList names{"Root.plist", "LiveStreamSettings.plist", "Account.plist",
                                   "FacebookSettings.plist", "ScoreSharing.plist", "CameraLockSettings.plist"};
    return names;
}

QString SettingsPages::bundleFolder() {
    return ":/settings";
}

namespace {
class PlistParser {
public:
    explicit PlistParser(const QByteArray& xml) : m_xml(xml) {}

    Result<QVariant> parse() {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) {
                // The root plist element is only a wrapper; the first other start element is the
                // document's value, and nothing after it is read.
                if (m_xml.name() == u"plist") continue;
                QVariant value = readValue();
                if (m_xml.hasError() || !m_error.isEmpty()) break;
                return value;
            }
        }
        // The parser's own message comes first, then the reader's; the last case is an input with
        // no element besides the wrapper.
        return Result<QVariant>::failure(!m_error.isEmpty()   ? m_error
                                         : m_xml.hasError() ? m_xml.errorString()
                                                            : QStringLiteral("empty property list"));
    }

private:
    // Called with the reader on a start element; leaves it on the matching end element.
    QVariant readValue() {
        const QString tag = m_xml.name().toString();
        if (tag == "dict") return readDict();
        if (tag == "array") return readArray();
        if (tag == "true" || tag == "false") {
            m_xml.skipCurrentElement();
            return tag == "true";
        }
        // Reads up to the matching end element, as readValue() promises.
        const QString text = m_xml.readElementText();
        if (tag == "string") return text;
        if (tag == "integer") {
            const QByteArray utf8 = text.trimmed().toUtf8();
            long long v = 0;
            auto r = std::from_chars(utf8.constData(), utf8.constData() + utf8.size(), v);
            // The whole trimmed text must be consumed: " 42 " gives 42, while "12abc" and "+5"
            // fail, and a value outside long long fails with a range error.
            if (r.ec != std::errc() || r.ptr != utf8.constData() + utf8.size()) return fail("bad integer: " + text);
            return QVariant::fromValue<qlonglong>(v);
        }
        if (tag == "real") {
            const QByteArray utf8 = text.trimmed().toUtf8();
            double v = 0;
            auto r = std::from_chars(utf8.constData(), utf8.constData() + utf8.size(), v);
            if (r.ec != std::errc() || r.ptr != utf8.constData() + utf8.size()) return fail("bad real: " + text);
            return v;
        }
        if (tag == "data") return QByteArray::fromBase64(text.toLatin1());
        // A text that is not an ISO date yields an invalid QDateTime, not a failure.
        if (tag == "date") return QDateTime::fromString(text.trimmed(), Qt::ISODate);
        return fail("unknown element: " + tag);
    }

    QVariant readDict() {
        QVariantMap map;
        QString key;
        bool haveKey = false;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"key") {
                key = m_xml.readElementText();
                haveKey = true;
                continue;
            }
            // Each value is paired with the key just before it. A second value after one key
            // fails, a repeated key overwrites the earlier one, and a final key without a value is
            // dropped.
            if (!haveKey) return fail("dict value without key");
            QVariant v = readValue();
            // A nested failure returns at once; parse() sees m_error and discards the partial map.
            if (!m_error.isEmpty()) return {};
            map.insert(key, v);
            haveKey = false;
        }
        return map;
    }

    QVariant readArray() {
        QVariantList list;
        while (m_xml.readNextStartElement()) {
            QVariant v = readValue();
            if (!m_error.isEmpty()) return {};
            list.append(v);
        }
        return list;
    }

    QVariant fail(const QString& message) {
        // Only the first error is kept, which is the innermost one, since outer levels return
        // without calling fail().
        if (m_error.isEmpty()) m_error = message;
        return {};
    }

    QXmlStreamReader m_xml;
    QString m_error;
};
}  // namespace

Result<QVariant> SettingsPages::parsePropertyList(const QByteArray& xml) { return PlistParser(xml).parse(); }

QVariantList SettingsPages::specifiers(const QString& pageFile) {
    QFile file(pageFile);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // A parse failure turns into an invalid QVariant, so it takes the not-a-map path below.
    const QVariant root = parsePropertyList(file.readAll()).valueOr(QVariant());
    if (root.typeId() != QMetaType::QVariantMap) return {};
    const QVariant specs = root.toMap().value("PreferenceSpecifiers");
    return specs.typeId() == QMetaType::QVariantList ? specs.toList() : QVariantList{};
}

bool SettingsPages::loadDefaults(QVariantMap& into, const QString& pageFile) {
    QFile file(pageFile);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QVariant root = parsePropertyList(file.readAll()).valueOr(QVariant());
    if (root.typeId() != QMetaType::QVariantMap) return false;
    const QVariant specs = root.toMap().value("PreferenceSpecifiers");
    if (specs.typeId() != QMetaType::QVariantList) return false;
    for (const QVariant& entry : specs.toList()) {
        // Entries that are not dictionaries are skipped rather than failing the page.
        if (entry.typeId() != QMetaType::QVariantMap) continue;
        const QVariantMap item = entry.toMap();
        if (!item.contains("Key") || !item.contains("DefaultValue")) continue;
        const QString key = item.value("Key").toString();
        if (key.isEmpty()) continue;
        // insert() replaces a key already there, so across several pages the last one read wins.
        into.insert(key, item.value("DefaultValue"));
    }
    return true;
}
