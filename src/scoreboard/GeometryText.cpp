/*
 * Converts rectangles to and from text of the form "{{x, y}, {w, h}}", and edge insets to and from
 * "{top, left, bottom, right}". Numbers are written with std::to_chars in its shortest form, so
 * 0.5 becomes "0.5" and 10 becomes "10". Parsing goes through Reader one token at a time.
 * Whitespace is allowed between tokens, and the whole text must be used. A parse returns nullopt
 * on any mismatch, and the FromString variants return zeros instead.
 */
#include "scoreboard/GeometryText.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {
QString numberText(double value) {
    // Negative zero compares equal to 0.0, so this assignment replaces it with positive zero.
    if (value == 0.0) value = 0.0;  // no "-0"
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc()) return QStringLiteral("0");
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

// Reads the brace-and-comma text one token at a time; any mismatch fails.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    bool symbol(char c) {
        skipSpace();
        if (m_pos >= m_text.size() || m_text[m_pos] != c) return false;
        ++m_pos;
        return true;
    }

    // from_chars accepts neither a leading "+" nor whitespace; skipSpace removes the whitespace
    // first. Text such as "inf" or "nan" parses but is rejected as not finite. The position moves
    // only on success.
    bool number(double& out) {
        skipSpace();
        const char* first = m_text.data() + m_pos;
        const char* last = m_text.data() + m_text.size();
        double value = 0.0;
        const auto result = std::from_chars(first, last, value, std::chars_format::general);
        if (result.ec != std::errc() || !std::isfinite(value)) return false;
        m_pos += static_cast<size_t>(result.ptr - first);
        out = value;
        return true;
    }

    bool atEnd() {
        // Trailing whitespace is allowed; any other leftover text fails the parse.
        skipSpace();
        return m_pos == m_text.size();
    }

private:
    void skipSpace() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' ||
                                         m_text[m_pos] == '\r'))
            ++m_pos;
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

// "{a, b}" into a and b.
bool pair(Reader& r, double& a, double& b) {
    return r.symbol('{') && r.number(a) && r.symbol(',') && r.number(b) && r.symbol('}');
}
}  // namespace

QString GeometryText::stringFromRect(const QRectF& rect) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(numberText(rect.x()), numberText(rect.y()), numberText(rect.width()), numberText(rect.height()));
}

std::optional<QRectF> GeometryText::parseRect(const QString& text) {
    // The text is converted to UTF-8 bytes, and any non-ASCII character then fails the match.
    const std::string bytes = text.toStdString();
    Reader r(bytes);
    double x = 0, y = 0, w = 0, h = 0;
    // For example, "{{1, 2}, {3, 4}}" gives QRectF(1, 2, 3, 4). Negative sizes are kept as they
    // are.
    if (r.symbol('{') && pair(r, x, y) && r.symbol(',') && pair(r, w, h) && r.symbol('}') && r.atEnd())
        return QRectF(x, y, w, h);
    return std::nullopt;
}

QRectF GeometryText::rectFromString(const QString& text) {
    // A failed parse cannot be told apart from a real "{{0, 0}, {0, 0}}".
    return parseRect(text).value_or(QRectF(0, 0, 0, 0));
}

QString GeometryText::stringFromEdgeInsets(const EdgeInsets& insets) {
    return QStringLiteral("{%1, %2, %3, %4}")
        .arg(numberText(insets.top), numberText(insets.left), numberText(insets.bottom), numberText(insets.right));
}

std::optional<EdgeInsets> GeometryText::parseEdgeInsets(const QString& text) {
    const std::string bytes = text.toStdString();
    Reader r(bytes);
    EdgeInsets e;
    // The fields are read in the same order that stringFromEdgeInsets writes them.
    if (r.symbol('{') && r.number(e.top) && r.symbol(',') && r.number(e.left) && r.symbol(',') &&
        r.number(e.bottom) && r.symbol(',') && r.number(e.right) && r.symbol('}') && r.atEnd())
        return e;
    return std::nullopt;
}

EdgeInsets GeometryText::edgeInsetsFromString(const QString& text) {
    // A failed parse gives all four insets as 0.
    return parseEdgeInsets(text).value_or(EdgeInsets{});
}
