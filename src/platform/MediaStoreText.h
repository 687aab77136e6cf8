#pragma once
#include <QCoreApplication>
#include <QString>

namespace MediaStoreText {
// A text of the media library, translated in its "MediaStore" context.
inline QString tr(const char* text) { return QCoreApplication::translate("MediaStore", text); }
}  // namespace MediaStoreText
