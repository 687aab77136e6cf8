#pragma once
#include "platform/Result.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// Checked reads of the video platform's JSON replies. A missing field, a null
// or a value of another type reads as absent; numbers may come as text.
// Nothing here throws or trusts a length the reply gives.
namespace youtube_json {

// The reply's top-level object, or a failure saying the reply was unreadable.
Result<QJsonObject> parseObject(const QByteArray& body);

// The value at a path of object keys ("snippet", "title"), when it is an object.
QJsonObject objectAt(const QJsonObject& object, const QStringList& path);
// Text at a path; numbers and booleans are given as text, anything else as empty.
QString textAt(const QJsonObject& object, const QStringList& path);
// A whole number at a path, also when sent as text ("42"); none otherwise.
std::optional<int64_t> integerAt(const QJsonObject& object, const QStringList& path);
// The first object of the "items" array, or none.
std::optional<QJsonObject> firstItem(const QJsonObject& reply);
// Every object of the "items" array, in order (other entries are skipped).
QList<QJsonObject> items(const QJsonObject& reply);

// Outside text made fit for one line of a message: control and invisible
// characters dropped, runs of space joined, at most `limit` characters.
QString oneLine(const QString& text, int limit = 200);

}  // namespace youtube_json
