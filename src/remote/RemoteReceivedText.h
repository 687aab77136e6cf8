#pragma once
#include "platform/Result.h"

#include <QByteArray>
#include <QString>

// Turns the bytes of a value the remote notified into the text the codec
// reads. A pure function: any thread.
namespace RemoteReceivedText {

// Empty bytes give the empty text. The text ends at the first zero byte
// (a zero-terminated value, or a zero inside one). Refused, with a log line:
// more than RemoteMessageLimits::kMaxReceivedBytes bytes (TooLong), bytes that
// are not UTF-8 (NotUtf8: overlong forms, surrogates, code points above
// U+10FFFF, cut sequences).
Result<QString> decode(const QByteArray& bytes);

// Whether the bytes are well-formed UTF-8.
bool isUtf8(const char* bytes, qsizetype size);

}  // namespace RemoteReceivedText
