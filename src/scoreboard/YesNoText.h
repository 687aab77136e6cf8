#pragma once
#include <QString>

namespace yes_no_text {

// A flag as the stored descriptions write it.
inline QString yesNo(bool value) { return value ? QStringLiteral("YES") : QStringLiteral("NO"); }

}  // namespace yes_no_text
