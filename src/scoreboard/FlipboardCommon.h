#pragma once
#include <QColor>
#include <QString>
#include <cstdint>

// Small pieces the two flip card boards share.
namespace flipboard_common {

// A number in at least two digits, padded with a leading zero.
inline QString twoDigits(int64_t value) { return QString::asprintf("%02lld", static_cast<long long>(value)); }

inline QColor grey(double white, double alpha = 1.0) {
    return QColor::fromRgbF(float(white), float(white), float(white), float(alpha));
}

}  // namespace flipboard_common
