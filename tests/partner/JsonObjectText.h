#pragma once
#include <QJsonDocument>
#include <QJsonObject>

namespace json_object_text {
// The object a JSON text holds; empty when the text is no JSON object.
inline QJsonObject parse(const char* json) {
    return QJsonDocument::fromJson(json).object();
}
}  // namespace json_object_text
