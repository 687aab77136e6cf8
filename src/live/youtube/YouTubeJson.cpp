/*
 * Reads the platform's JSON replies field by field. parseObject turns a body into the top-level
 * object, valueAt walks a key path, and the public readers convert whatever that walk finds. Where
 * a value is absent or of the wrong type, they return an empty value, none or an empty list
 * instead of failing. oneLine is separate: it flattens outside text for use in a message.
 */
#include "live/youtube/YouTubeJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <charconv>

namespace youtube_json {

Result<QJsonObject> parseObject(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A parse error and a valid document whose top level is an array or a scalar both fail, so a
    // caller only ever receives an object.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Result<QJsonObject>::failure(QStringLiteral("unreadable reply"));
    return document.object();
}

namespace {
QJsonValue valueAt(const QJsonObject& object, const QStringList& path) {
    QJsonValue value = object;
    for (const QString& key : path) {
        // A non-object along the way ends the walk with an undefined value: for
        // {"snippet","title"} where "snippet" is a string, the result is undefined. A missing key
        // also yields undefined, and the next step stops the same way.
        if (!value.isObject()) return {};
        value = value.toObject().value(key);
    }
    return value;
}
}  // namespace

QJsonObject objectAt(const QJsonObject& object, const QStringList& path) {
    const QJsonValue value = valueAt(object, path);
    return value.isObject() ? value.toObject() : QJsonObject();
}

QString textAt(const QJsonObject& object, const QStringList& path) {
    const QJsonValue value = valueAt(object, path);
    if (value.isString()) return value.toString();
    if (value.isBool()) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Whole numbers below 9e15 go through int64, so 1234567 prints as "1234567" instead of the
    // six-digit "1.23457e+06" that QString::number gives a double; a number such as 2.5 keeps the
    // double form.
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The range first: converting a larger number to an integer is undefined.
        if (std::abs(number) < 9e15 && number == static_cast<double>(static_cast<int64_t>(number)))
            return QString::number(static_cast<int64_t>(number));
        return QString::number(number);
    }
    return {};
}

std::optional<int64_t> integerAt(const QJsonObject& object, const QStringList& path) {
    const QJsonValue value = valueAt(object, path);
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The negated range test also rejects NaN, because every comparison with NaN is false.
        // 42.5 fails the round trip and reads as none.
        if (!(number >= -9e15 && number <= 9e15) || number != static_cast<double>(static_cast<int64_t>(number)))
            return std::nullopt;
        return static_cast<int64_t>(number);
    }
    if (!value.isString()) return std::nullopt;
    // Text such as " 42 " is trimmed first. from_chars accepts only an optional minus and digits,
    // so "+42" fails, "42abc" fails through at != end, and a value past int64 fails with
    // result_out_of_range.
    const QByteArray text = value.toString().trimmed().toLatin1();
    int64_t number = 0;
    const char* end = text.constData() + text.size();
    const auto [at, error] = std::from_chars(text.constData(), end, number);
    if (error != std::errc() || at != end || text.isEmpty()) return std::nullopt;
    return number;
}

std::optional<QJsonObject> firstItem(const QJsonObject& reply) {
    // Builds the whole filtered list, so a non-object first entry is skipped: for [1, {"id":"a"}]
    // the result is {"id":"a"}.
    const QList<QJsonObject> all = items(reply);
    if (all.isEmpty()) return std::nullopt;
    return all.first();
}

QList<QJsonObject> items(const QJsonObject& reply) {
    QList<QJsonObject> out;
    const QJsonValue list = reply.value(QStringLiteral("items"));
    if (!list.isArray()) return out;
    for (const QJsonValue& entry : list.toArray())
        if (entry.isObject()) out.append(entry.toObject());
    return out;
}

QString oneLine(const QString& text, int limit) {
    QString out;
    bool space = false;
    for (const QChar c : text) {
        const auto category = c.category();
        const bool invisible = category == QChar::Other_Control || category == QChar::Other_Format ||
                               category == QChar::Other_Surrogate || category == QChar::Other_NotAssigned ||
                               category == QChar::Other_PrivateUse;
        if (c.isSpace() || invisible) {
            space = !out.isEmpty();
            continue;
        }
        if (space) out += QLatin1Char(' ');
        space = false;
        out += c;
        // The limit counts UTF-16 units, joined spaces included. Each half of a surrogate pair is
        // seen alone as Other_Surrogate, so characters outside the basic plane are dropped.
        if (out.size() >= limit) break;
    }
    return out;
}

}  // namespace youtube_json
