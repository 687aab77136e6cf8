#pragma once
#include "platform/Result.h"

#include <QString>

// The text an editor shows under a field: why the last entry was refused,
// empty once it was taken.
inline QString refusalText(const Result<>& taken) { return taken ? QString() : taken.errorText(); }
