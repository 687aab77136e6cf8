/*
 * Writes and reads status messages through each code's row in RemoteStatusTable, whose form and
 * range decide how a value is written and checked. form clamps or cuts the stored value into the
 * row's shape. It falls back to zero or defaults when the variant holds another alternative, so a
 * written message matches its row. parseUtf8 checks size and separators and finds the row.
 * readStatus then reads the value by the row's form. parse only converts a QString to UTF-8 for
 * parseUtf8.
 */
#include "remote/RemoteStatusMessage.h"

#include "remote/RemoteMessageLimits.h"
#include "remote/RemoteOutgoingText.h"
#include "remote/RemoteParseError.h"
#include "remote/RemoteParseRefusal.h"
#include "remote/RemoteStatusTable.h"
#include "remote/RemoteValueReader.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using remote_parse_refusal::refusal;

// A value stored as another alternative reads as 0 before clamping, so a row whose range excludes
// 0 writes its nearest bound instead.
int64_t clampedNumber(const RemoteStatusValue& value, const RemoteStatusRow& row) {
    const int64_t* number = std::get_if<int64_t>(&value);
    return std::clamp<int64_t>(number ? *number : 0, row.min, row.max);
}

// "%.1f" of a value clamped into [min, max]; not-a-number writes as min.
QString decimalText(double value, double min, double max) {
    // Negated so that NaN, which fails every comparison, becomes min along with values at or below
    // it. With range 0 to 60, NaN writes "0.0" and 12.34 writes "12.3".
    if (!(value > min)) value = min;
    if (value > max) value = max;
    return QString::number(value, 'f', 1);
}

QString clockValuesText(const RemoteStatusValue& value, const RemoteStatusRow& row) {
    const RemoteClockValues* clocks = std::get_if<RemoteClockValues>(&value);
    // A missing clock value writes as the default: counting down, with all five times at 0 clamped
    // to the row's range.
    const RemoteClockValues v = clocks ? *clocks : RemoteClockValues{};
    const double min = double(row.min), max = double(row.max);
    // The flag goes first as 1 or 0, then the five times in field order, each clamped to the row's
    // range.
    return QStringLiteral("%1,%2,%3,%4,%5,%6")
        .arg(v.countsUp ? 1 : 0)
        .arg(decimalText(v.gameClock, min, max), decimalText(v.gameClockReset, min, max),
             decimalText(v.shotClock, min, max), decimalText(v.shotClockReset, min, max),
             decimalText(v.secondShotClockReset, min, max));
}

// The status of this row with its value read from `value`.
Result<RemoteStatusMessage> readStatus(const RemoteStatusRow& row, std::string_view value) {
    const QString name = QString::fromLatin1(row.name);
    // Refusals from the reader keep its error code, with the row's name put before their text.
    auto failed = [&](const ResultError& error) {
        return refusal(RemoteParseError(error.code), name + ": " + error.text);
    };
    RemoteStatusMessage status{row.code, int64_t(0)};
    switch (row.form) {
    case RemoteStatusForm::Text:
        // The text is taken as it is. It cannot hold ":" because parseUtf8 refuses a second one.
        status.value.emplace<QString>(QString::fromUtf8(value.data(), qsizetype(value.size())));
        break;
    case RemoteStatusForm::Zero:
    case RemoteStatusForm::Unsigned:
    case RemoteStatusForm::Signed: {
        // A Zero row caps its range at 0, whatever maximum the table gives it.
        const int64_t max = row.form == RemoteStatusForm::Zero ? 0 : row.max;
        const Result<int64_t> number = RemoteValueReader::integer(value, row.min, max);
        if (!number) return failed(number.error());
        status.value.emplace<int64_t>(number.value());
        break;
    }
    case RemoteStatusForm::Decimal: {
        const Result<double> number = RemoteValueReader::decimal(value, double(row.min), double(row.max));
        if (!number) return failed(number.error());
        status.value.emplace<double>(number.value());
        break;
    }
    case RemoteStatusForm::ClockMode:
    case RemoteStatusForm::ClockValues: {
        const int items = row.form == RemoteStatusForm::ClockMode ? 2 : 6;
        // Exactly items - 1 commas are required before any part is indexed: 2 numbers for
        // ClockMode ("1,1"), 6 for ClockValues.
        if (std::count(value.begin(), value.end(), ',') != items - 1)
            return refusal(RemoteParseError::WrongItemCount,
                           QStringLiteral("%1: needs %2 numbers separated by \",\"").arg(name).arg(items));
        const std::vector<std::string_view> parts = RemoteValueReader::split(value, ',');
        if (row.form == RemoteStatusForm::ClockMode) {
            const Result<int64_t> mode = RemoteValueReader::integer(parts[0], row.min, row.max);
            if (!mode) return failed(mode.error());
            // The second ClockMode number must be 0 or 1, and only 1 marks the shot clock as
            // shown.
            const Result<int64_t> shot = RemoteValueReader::integer(parts[1], 0, 1);
            if (!shot) return failed(shot.error());
            status.value.emplace<RemoteClockModeValue>(RemoteClockMode(mode.value()), shot.value() == 1);
            break;
        }
        const Result<int64_t> countsUp = RemoteValueReader::integer(parts[0], 0, 1);
        if (!countsUp) return failed(countsUp.error());
        double times[5] = {};
        for (int i = 0; i < 5; ++i) {
            // All five times share the row's single range.
            const Result<double> time =
                RemoteValueReader::decimal(parts[size_t(i) + 1], double(row.min), double(row.max));
            if (!time) return failed(time.error());
            times[i] = time.value();
        }
        status.value.emplace<RemoteClockValues>(countsUp.value() == 1, times[0], times[1], times[2], times[3],
                                                times[4]);
        break;
    }
    }
    return status;
}

}  // namespace

bool RemoteStatusMessage::isText() const {
    // A code missing from the table counts as not text.
    const RemoteStatusRow* row = RemoteStatusTable::row(int64_t(code));
    return row && row->form == RemoteStatusForm::Text;
}

QString RemoteStatusMessage::form() const {
    const QString prefix = QString::number(int64_t(code)) + QLatin1Char(':');
    // The prefix is ASCII digits and ":", so its character count equals its byte count. Code 32
    // leaves 512 - 3 = 509 bytes for the text.
    return form(RemoteMessageLimits::kMaxWriteBytes - prefix.size());
}

QString RemoteStatusMessage::form(int64_t maxTextBytes) const {
    const QString prefix = QString::number(int64_t(code)) + QLatin1Char(':');
    const RemoteStatusRow* row = RemoteStatusTable::row(int64_t(code));
    // An unknown code still writes as "code:0" instead of failing.
    if (!row) return prefix + QLatin1Char('0');
    switch (row->form) {
    case RemoteStatusForm::Zero: return prefix + QLatin1Char('0');
    case RemoteStatusForm::Unsigned:
    case RemoteStatusForm::Signed: return prefix + QString::number(clampedNumber(value, *row));
    case RemoteStatusForm::Decimal: {
        const double* number = std::get_if<double>(&value);
        return prefix + decimalText(number ? *number : 0, double(row->min), double(row->max));
    }
    case RemoteStatusForm::Text: {
        const QString* text = std::get_if<QString>(&value);
        // Cleaning comes before cutting so that the cut measures the characters actually written.
        // Cleaning also keeps out the ":" that parse would refuse.
        return prefix + RemoteOutgoingText::cutToBytes(RemoteOutgoingText::clean(text ? *text : QString()),
                                                       maxTextBytes);
    }
    case RemoteStatusForm::ClockMode: {
        const RemoteClockModeValue* mode = std::get_if<RemoteClockModeValue>(&value);
        const RemoteClockModeValue v = mode ? *mode : RemoteClockModeValue{};
        // The mode is clamped to the row's range like any number, and the shot flag writes as 1 or
        // 0.
        return prefix + QStringLiteral("%1,%2")
                            .arg(std::clamp<int64_t>(int64_t(v.mode), row->min, row->max))
                            .arg(v.shotClockShown ? 1 : 0);
    }
    case RemoteStatusForm::ClockValues: return prefix + clockValuesText(value, *row);
    }
    // Only a form value outside the listed cases gets here, and it writes like an unknown code.
    return prefix + QLatin1Char('0');
}

Result<RemoteStatusMessage> RemoteStatusMessage::parse(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // The UTF-8 copy outlives the parseUtf8 call that views it. readStatus copies any text out, so
    // the result holds no view into it.
    return parseUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

Result<RemoteStatusMessage> RemoteStatusMessage::parseUtf8(std::string_view text) {
    // Status messages are camera writes, so the 512-byte write limit applies, not the received
    // one.
    if (int64_t(text.size()) > RemoteMessageLimits::kMaxWriteBytes)
        return refusal(RemoteParseError::TooLong, QStringLiteral("a status of %1 bytes").arg(text.size()));
    const auto colons = std::count(text.begin(), text.end(), ':');
    if (colons == 0) return refusal(RemoteParseError::NoSeparator, "a status without \":\"");
    if (colons > 1) return refusal(RemoteParseError::ExtraField, "a status with more than one \":\"");
    const size_t colon = text.find(':');
    // The code is read without a range. A failed read and a code missing from the table both give
    // UnknownCode.
    const Result<int64_t> code = RemoteValueReader::integer(text.substr(0, colon));
    const RemoteStatusRow* row = code ? RemoteStatusTable::row(code.value()) : nullptr;
    if (!row) return refusal(RemoteParseError::UnknownCode, "unknown status");
    return readStatus(*row, text.substr(colon + 1));
}
