/*
 * Reads the parts of remote messages from UTF-8 bytes. split cuts a text at a separator. integer
 * and decimal take the leading number after ASCII spaces and one sign. truth reads a flag. The
 * sign is removed before std::from_chars, and the magnitude is range-checked and negated here, so
 * integers and decimals follow the same rule for signs and spaces.
 */
#include "remote/RemoteValueReader.h"

#include "remote/RemoteParseError.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Matches the six ASCII whitespace characters and nothing else, independent of any locale.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
// ASCII digits only.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips leading spaces and one sign; tells whether the sign was a minus.
std::string_view afterSpacesAndSign(std::string_view part, bool& negative) {
    // Returns the part unchanged when it has no leading spaces and no sign.
    size_t at = 0;
    while (at < part.size() && isSpace(part[at])) ++at;
    negative = false;
    // Only one sign is skipped. For example, "+-5" leaves "-5", which the callers refuse as no
    // number.
    if (at < part.size() && (part[at] == '+' || part[at] == '-')) {
        negative = part[at] == '-';
        ++at;
    }
    return part.substr(at);
}

// The error text must be Latin-1, as the fixed texts passed here are.
ResultError error(RemoteParseError code, const char* text) { return {int(code), QString::fromLatin1(text)}; }

}  // namespace

namespace RemoteValueReader {

// "a;;b" gives "a", "" and "b", and an empty text gives one empty part. The views point into text,
// so they are only valid while its bytes live.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        // Each search starts just past the previous separator.
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

Result<int64_t> integer(std::string_view part) {
    bool negative = false;
    const std::string_view digits = afterSpacesAndSign(part, negative);
    // The digit check separates "no number" from overflow, because from_chars reports both as
    // errors and both would otherwise map to OutOfRange.
    if (digits.empty() || !isDigit(digits.front())) return error(RemoteParseError::NotANumber, "no number");
    uint64_t magnitude = 0;
    // The magnitude is read as unsigned so that 9223372036854775808, the magnitude of the most
    // negative int64_t, still fits.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    (void)end;
    constexpr uint64_t kMaxPositive = uint64_t(std::numeric_limits<int64_t>::max());
    // A minus sign allows one more. "-9223372036854775808" is accepted, while
    // "9223372036854775808" is OutOfRange. Because a digit comes first, ec can only signal
    // overflow here.
    if (ec != std::errc() || magnitude > kMaxPositive + (negative ? 1 : 0))
        return error(RemoteParseError::OutOfRange, "a number too large");
    // Digits after the number are ignored; end is not checked.
    if (!negative) return int64_t(magnitude);
    // The most negative value has no positive twin: negate in unsigned arithmetic.
    return magnitude == kMaxPositive + 1 ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
}

// Checks the range only when the read succeeded; a read error is returned unchanged.
Result<int64_t> integer(std::string_view part, int64_t min, int64_t max) {
    Result<int64_t> value = integer(part);
    // min and max are both inclusive.
    if (value && (value.value() < min || value.value() > max))
        return ResultError{int(RemoteParseError::OutOfRange),
                           QStringLiteral("%1 is outside %2 to %3").arg(value.value()).arg(min).arg(max)};
    return value;
}

// Accepts the same leading spaces and single sign as integer, but reads a double.
Result<double> decimal(std::string_view part, double min, double max) {
    bool negative = false;
    const std::string_view number = afterSpacesAndSign(part, negative);
    const bool startsWithDigit = !number.empty() && isDigit(number.front());
    // ".5" is accepted. "." alone and ".x" are not.
    const bool startsWithPoint = number.size() > 1 && number[0] == '.' && isDigit(number[1]);
    if (!startsWithDigit && !startsWithPoint) return error(RemoteParseError::NotANumber, "no number");
    double value = 0;
    // The general format accepts both fixed notation and an exponent, such as "2e1". Hex is not
    // accepted, and "inf" or "nan" cannot appear because a digit or a point must come first.
    const auto [end, ec] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    (void)end;
    // A huge exponent such as "1e400" ends up here as OutOfRange.
    if (ec != std::errc() || !std::isfinite(value)) return error(RemoteParseError::OutOfRange, "a number too large");
    // Negation comes after parsing, so "-0" reads as -0.0, which still compares equal to a min of
    // 0.
    if (negative) value = -value;
    if (!(value >= min && value <= max))
        return ResultError{int(RemoteParseError::OutOfRange),
                           QStringLiteral("%1 is outside %2 to %3").arg(value).arg(min).arg(max)};
    return value;
}

bool truth(std::string_view part) {
    bool negative = false;
    std::string_view rest = afterSpacesAndSign(part, negative);
    while (!rest.empty() && rest.front() == '0') rest.remove_prefix(1);
    // A part made only of spaces, a sign or zeros reads as false. For example, "000" and "-0" are
    // false, while "007" and "-1" are true.
    if (rest.empty()) return false;
    const char c = rest.front();
    // Any other first character is false, "N" or "x" included.
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

}  // namespace RemoteValueReader
