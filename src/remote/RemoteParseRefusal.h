#pragma once

#include "platform/Result.h"
#include "remote/RemoteParseError.h"

#include <QString>

namespace remote_parse_refusal {

// The error a parse gives when it refuses a message: why, and a text for a log.
inline ResultError refusal(RemoteParseError code, const QString& text) { return {int(code), text}; }

}  // namespace remote_parse_refusal
