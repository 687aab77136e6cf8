#pragma once
#include "platform/Result.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Tolerant reads of the statistics service's JSON replies. The service is
// outside input: a number may come as text and text as a number, a field may
// be null or missing or of another type. None of these reads fails; each
// gives "absent" (or an empty object or list) where the value is unusable, so
// a record keeps its default.
namespace strovik_json {

// A reply body as one JSON object; a failure names the reading error.
Result<QJsonObject> parseObject(const QByteArray& body);

// Text of a string, number or boolean value; absent for null, missing,
// objects and arrays. Whole numbers are written without a fraction.
std::optional<QString> text(const QJsonObject& object, const QString& key);
QString textOr(const QJsonObject& object, const QString& key, const QString& fallback = QString(""));
// Text to be shown (a name, a message): on one line, without control or
// format characters (a bidi override would turn the text around it), capped.
QString shownText(const QJsonObject& object, const QString& key);
// The value as a boolean: JSON true/false, a number (non-zero is true) or
// the text "true"/"false"/"1"/"0"/"yes"/"no"; absent otherwise.
std::optional<bool> boolean(const QJsonObject& object, const QString& key);
QJsonObject object(const QJsonObject& object, const QString& key);  // empty unless an object
QJsonArray array(const QJsonObject& object, const QString& key);    // empty unless an array
// Every element that reads as non-empty text, in order.
QStringList nonEmptyTexts(const QJsonArray& array);

// The leading decimal integer of a text (like a platform's integerValue):
// optional spaces and sign, then digits; 0 when there is none; saturated.
int64_t leadingInteger(const QString& text);

}  // namespace strovik_json
