#pragma once
// The info map of a streaming state change as one line of compact JSON.
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

namespace stream_info {
inline QString infoText(const QVariantMap& info) {
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(info)).toJson(QJsonDocument::Compact));
}
}  // namespace stream_info
