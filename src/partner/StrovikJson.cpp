/*
 * Reads JSON reply values leniently. parseObject turns a body into one object or a readable
 * message, and the accessors convert whatever a key holds into text, a boolean, an object or an
 * array. Where the value is unusable they give absent or empty instead of failing. textOfValue is
 * the single conversion behind text, textOr, shownText and nonEmptyTexts.
 */
#include "partner/StrovikJson.h"

#include "platform/streaming/ServerText.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <cmath>
#include <limits>

namespace strovik_json {
namespace {
// Strings pass as they are and booleans become "true" or "false". Null, missing keys, arrays and
// objects give absent.
std::optional<QString> textOfValue(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Infinity and NaN have no usable text, so they read as absent.
        if (!std::isfinite(number)) return std::nullopt;
        // 2^53: beyond it a double no longer holds every whole number.
        if (std::trunc(number) == number && std::fabs(number) <= 9007199254740992.0)
            return QString::number(static_cast<qint64>(number));
        // Seventeen significant digits keep the double exact, so 2.5 gives "2.5" and 0.1 gives
        // "0.10000000000000001".
        return QString::number(number, 'g', 17);
    }
    default: return std::nullopt;
    }
}
}  // namespace

Result<QJsonObject> parseObject(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Syntax errors fail with Qt's own error description in the message.
    if (error.error != QJsonParseError::NoError)
        return Result<QJsonObject>::failure(
            QStringLiteral("The reply of the statistics service could not be read: %1.").arg(error.errorString()));
    // Valid JSON whose top level is an array or a scalar is still a failure.
    if (!document.isObject())
        return Result<QJsonObject>::failure(
            QStringLiteral("The reply of the statistics service could not be read: it is not a JSON object."));
    return document.object();
}

std::optional<QString> text(const QJsonObject& object, const QString& key) {
    return textOfValue(object.value(key));
}

QString textOr(const QJsonObject& object, const QString& key, const QString& fallback) {
    return text(object, key).value_or(fallback);
}

QString shownText(const QJsonObject& object, const QString& key) {
    return ServerText::clean(textOr(object, key));
}

std::optional<bool> boolean(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    switch (value.type()) {
    case QJsonValue::Bool: return value.toBool();
    // Any non-zero number is true, so 0.5 reads as true and 0 as false.
    case QJsonValue::Double: return value.toDouble() != 0.0;
    case QJsonValue::String: {
        // Trimmed and lower-cased first, so " YES " reads as true while "maybe" is absent.
        const QString lowered = value.toString().trimmed().toLower();
        if (lowered == QLatin1String("true") || lowered == QLatin1String("yes") || lowered == QLatin1String("1"))
            return true;
        if (lowered == QLatin1String("false") || lowered == QLatin1String("no") || lowered == QLatin1String("0"))
            return false;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

QJsonObject object(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    return value.isObject() ? value.toObject() : QJsonObject();
}

QJsonArray array(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    return value.isArray() ? value.toArray() : QJsonArray();
}

QStringList nonEmptyTexts(const QJsonArray& array) {
    QStringList out;
    for (const QJsonValue& element : array) {
        const auto item = textOfValue(element);
        if (item && !item->isEmpty()) out.append(*item);
    }
    return out;
}

int64_t leadingInteger(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype at = 0;
    bool negative = false;
    // One sign is consumed, so "+7" gives 7. "- 5" gives 0, because a space after the sign stops
    // the digits.
    if (at < trimmed.size() && (trimmed[at] == '-' || trimmed[at] == '+')) negative = trimmed[at++] == '-';
    int64_t value = 0;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    for (; at < trimmed.size() && trimmed[at] >= '0' && trimmed[at] <= '9'; ++at) {
        const int digit = trimmed[at].unicode() - '0';
        // This tests value * 10 + digit > kMax without overflowing. Past it the result saturates
        // to kMax or -kMax, so "99999999999999999999" gives 9223372036854775807. Other examples: "
        // -12abc" gives -12 and "abc" gives 0.
        if (value > (kMax - digit) / 10) return negative ? -kMax : kMax;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

}  // namespace strovik_json
