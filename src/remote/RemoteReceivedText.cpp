/*
 * Turns a raw notified value into text. decode refuses a value over the received limit and ends
 * the text at the first zero byte. It accepts the rest only if isUtf8 finds it well formed, and
 * logs each refusal with its RemoteParseError code.
 */
#include "remote/RemoteReceivedText.h"

#include "platform/Log.h"
#include "remote/RemoteMessageLimits.h"
#include "remote/RemoteParseError.h"

#include <cstring>

namespace {
constexpr const char* kReceivedTextLog = "vardlo.remote";
}  // namespace

namespace RemoteReceivedText {

bool isUtf8(const char* bytes, qsizetype size) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    qsizetype i = 0;
    while (i < size) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range
        // C0, C1 and F5 to FF are never lead bytes, and a stray continuation byte from 80 to BF
        // also reaches the final refusal.
        if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c == 0xE0) length = 3, low = 0xA0;              // no overlong forms
        else if (c >= 0xE1 && c <= 0xEC) length = 3;
        else if (c == 0xED) length = 3, high = 0x9F;             // no surrogates
        else if (c >= 0xEE && c <= 0xEF) length = 3;
        else if (c == 0xF0) length = 4, low = 0x90;              // no overlong forms
        else if (c >= 0xF1 && c <= 0xF3) length = 4;
        else if (c == 0xF4) length = 4, high = 0x8F;             // nothing above U+10FFFF
        else return false;
        // A sequence cut short by the end of the range is refused before any byte past the end is
        // read.
        if (size - i < length) return false;
        if (s[i + 1] < low || s[i + 1] > high) return false;
        // Every byte after the second must be a plain continuation byte, 0x80 to 0xBF.
        for (int k = 2; k < length; ++k)
            if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
        i += length;
    }
    return true;
}

Result<QString> decode(const QByteArray& bytes) {
    if (bytes.size() > RemoteMessageLimits::kMaxReceivedBytes) {
        Log::warning(kReceivedTextLog,
                     QStringLiteral("dropped a value of %1 bytes from the remote: longer than %2 bytes")
                         .arg(bytes.size())
                         .arg(RemoteMessageLimits::kMaxReceivedBytes));
        return ResultError{int(RemoteParseError::TooLong), QStringLiteral("a value longer than 4 KiB")};
    }
    const void* zero = std::memchr(bytes.constData(), 0, size_t(bytes.size()));
    // Only the bytes before a zero byte are checked and decoded, so whatever follows is ignored
    // even if it is not UTF-8. The log still reports the full size.
    const qsizetype size = zero ? static_cast<const char*>(zero) - bytes.constData() : bytes.size();
    if (!isUtf8(bytes.constData(), size)) {
        Log::warning(kReceivedTextLog,
                     QStringLiteral("dropped a value of %1 bytes from the remote: not UTF-8").arg(bytes.size()));
        return ResultError{int(RemoteParseError::NotUtf8), QStringLiteral("a value that is not UTF-8")};
    }
    return QString::fromUtf8(bytes.constData(), size);
}

}  // namespace RemoteReceivedText
