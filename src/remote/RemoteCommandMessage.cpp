/*
 * Reads one "code:value" command into a RemoteCommandMessage and writes it back as text. parseUtf8
 * checks the length, reads the code and looks up its row in RemoteCommandTable. readCommand then
 * builds the variant alternative that the row's kind names, checking each number against the row's
 * range through RemoteValueReader. Any failure becomes a refusal Result carrying a
 * RemoteParseError code and the row's name. The typed accessors read the variant back with
 * defaults, and form turns each alternative into the protocol's text.
 */
#include "remote/RemoteCommandMessage.h"

#include "remote/RemoteCommandTable.h"
#include "remote/RemoteMessageLimits.h"
#include "remote/RemoteOutgoingText.h"
#include "remote/RemoteParseError.h"
#include "remote/RemoteParseRefusal.h"
#include "remote/RemoteValueReader.h"

#include <QStringList>

#include <algorithm>
#include <charconv>

namespace {

using remote_parse_refusal::refusal;

// std::to_chars writes the shortest text that reads back to the same double, independent of
// locale, so the separator is always "." (24.0 gives "24", 90.5 gives "90.5"); on error the text
// is "0".
QString decimalText(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? QString::fromLatin1(buffer, int(end - buffer)) : QStringLiteral("0");
}

// The command of this row with its value read from `value`.
Result<RemoteCommandMessage> readCommand(const RemoteCommandRow& row, std::string_view value) {
    // The row's name prefixes every refusal text, so logs say which command held the bad value.
    const QString name = QString::fromLatin1(row.name);
    // The value starts as std::monostate; an Ignored row leaves it so, and form writes that as
    // "0".
    RemoteCommandMessage command{row.code, {}};
    switch (row.kind) {
    case RemoteValueKind::Ignored: break;
    case RemoteValueKind::Truth: command.value.emplace<bool>(RemoteValueReader::truth(value)); break;
    case RemoteValueKind::Text:
        command.value.emplace<QString>(QString::fromUtf8(value.data(), qsizetype(value.size())));
        break;
    case RemoteValueKind::Integer: {
        // The bounds come from the row, so a value outside them refuses the whole command rather
        // than being clamped.
        const Result<int64_t> number = RemoteValueReader::integer(value, row.minInteger, row.maxInteger);
        if (!number) return refusal(RemoteParseError(number.errorCode()), name + ": " + number.errorText());
        command.value.emplace<int64_t>(number.value());
        break;
    }
    case RemoteValueKind::Decimal: {
        const Result<double> number = RemoteValueReader::decimal(value, row.minDecimal, row.maxDecimal);
        if (!number) return refusal(RemoteParseError(number.errorCode()), name + ": " + number.errorText());
        command.value.emplace<double>(number.value());
        break;
    }
    case RemoteValueKind::Integers:
    case RemoteValueKind::Decimals: {
        // Counted before splitting: a list of thousands of commas costs nothing.
        if (std::count(value.begin(), value.end(), ',') != row.items - 1)
            return refusal(RemoteParseError::WrongItemCount,
                           QStringLiteral("%1: needs %2 numbers separated by \",\"").arg(name).arg(row.items));
        // Both vectors exist, but only the one matching row.kind is filled and moved into the
        // value.
        std::vector<int64_t> integers;
        std::vector<double> decimals;
        for (std::string_view item : RemoteValueReader::split(value, ',')) {
            if (row.kind == RemoteValueKind::Integers) {
                const Result<int64_t> number = RemoteValueReader::integer(item, row.minInteger, row.maxInteger);
                // The first item out of range or unreadable refuses the whole list; no partial
                // list is kept.
                if (!number) return refusal(RemoteParseError(number.errorCode()), name + ": " + number.errorText());
                integers.push_back(number.value());
            } else {
                const Result<double> number = RemoteValueReader::decimal(item, row.minDecimal, row.maxDecimal);
                if (!number) return refusal(RemoteParseError(number.errorCode()), name + ": " + number.errorText());
                decimals.push_back(number.value());
            }
        }
        if (row.kind == RemoteValueKind::Integers) command.value.emplace<std::vector<int64_t>>(std::move(integers));
        else command.value.emplace<std::vector<double>>(std::move(decimals));
        break;
    }
    }
    return command;
}

}  // namespace

// Each accessor returns a default when the variant holds another alternative, so integer() on a
// truth command is 0, not 1.
bool RemoteCommandMessage::truth() const {
    const bool* v = std::get_if<bool>(&value);
    return v && *v;
}

int64_t RemoteCommandMessage::integer() const {
    const int64_t* v = std::get_if<int64_t>(&value);
    return v ? *v : 0;
}

double RemoteCommandMessage::decimal() const {
    const double* v = std::get_if<double>(&value);
    return v ? *v : 0;
}

QString RemoteCommandMessage::text() const {
    const QString* v = std::get_if<QString>(&value);
    return v ? *v : QString();
}

// The list accessors return a copy of the stored vector, or an empty one.
std::vector<int64_t> RemoteCommandMessage::integers() const {
    const auto* v = std::get_if<std::vector<int64_t>>(&value);
    return v ? *v : std::vector<int64_t>();
}

std::vector<double> RemoteCommandMessage::decimals() const {
    const auto* v = std::get_if<std::vector<double>>(&value);
    return v ? *v : std::vector<double>();
}

// The UTF-8 bytes must outlive the string_view passed on, which they do because utf8 lives until
// parseUtf8 returns.
Result<RemoteCommandMessage> RemoteCommandMessage::parse(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return parseUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

Result<RemoteCommandMessage> RemoteCommandMessage::parseUtf8(std::string_view text) {
    // Checked first, so an oversized text is refused without searching it.
    if (int64_t(text.size()) > RemoteMessageLimits::kMaxReceivedBytes)
        return refusal(RemoteParseError::TooLong, QStringLiteral("a command of %1 bytes").arg(text.size()));
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return refusal(RemoteParseError::NoSeparator, "a command without \":\"");
    // A code that is no number reads as 0; one too large for 64 bits is no code.
    const Result<int64_t> number = RemoteValueReader::integer(text.substr(0, colon));
    // Only an out-of-range code is refused here; any other reading failure falls through to code
    // 0.
    if (!number && number.errorCode() == int(RemoteParseError::OutOfRange))
        return refusal(RemoteParseError::UnknownCode, "a command code too large");
    const int64_t code = number ? number.value() : 0;
    // A negative code or one past the table, such as 30, has no row.
    const RemoteCommandRow* row = RemoteCommandTable::row(code);
    if (!row) return refusal(RemoteParseError::UnknownCode, QStringLiteral("unknown command %1").arg(code));
    // The value ends at the next ":"; what follows is dropped.
    std::string_view value = text.substr(colon + 1);
    // A text value can therefore never hold ":"; "12:3:junk" reads as home set score 3.
    value = value.substr(0, value.find(':'));
    return readCommand(*row, value);
}

// The code is written as its number, then the visitor picks the text for whichever alternative the
// value holds. For example, scores {3,4} form "11:3,4" and clock times {90.5, 24} form
// "17:90.5,24".
QString RemoteCommandMessage::form() const {
    QString out = QString::number(int64_t(code)) + QLatin1Char(':');
    struct Former {
        QString operator()(std::monostate) const { return QStringLiteral("0"); }
        QString operator()(bool v) const { return v ? QStringLiteral("1") : QStringLiteral("0"); }
        QString operator()(int64_t v) const { return QString::number(v); }
        QString operator()(double v) const { return decimalText(v); }
        QString operator()(const QString& v) const { return RemoteOutgoingText::clean(v); }
        QString operator()(const std::vector<int64_t>& v) const {
            QStringList items;
            for (int64_t item : v) items << QString::number(item);
            return items.join(QLatin1Char(','));
        }
        QString operator()(const std::vector<double>& v) const {
            QStringList items;
            for (double item : v) items << decimalText(item);
            return items.join(QLatin1Char(','));
        }
    };
    return out + std::visit(Former{}, value);
}
