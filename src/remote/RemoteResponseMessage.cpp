/*
 * Parses and writes the camera's responses as exactly "code:value". Each code's value range comes
 * from maxValue, so parse and form agree on it.
 */
#include "remote/RemoteResponseMessage.h"

#include "remote/RemoteMessageLimits.h"
#include "remote/RemoteParseError.h"
#include "remote/RemoteParseRefusal.h"
#include "remote/RemoteValueReader.h"

#include <algorithm>
#include <string_view>

namespace {
using remote_parse_refusal::refusal;
}  // namespace

int64_t RemoteResponseMessage::maxValue(RemoteResponseCode code) {
    return code == RemoteResponseCode::LiveStarted || code == RemoteResponseCode::BrandingState ? 1 : 0;
}

Result<RemoteResponseMessage> RemoteResponseMessage::parse(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const std::string_view all(utf8.constData(), size_t(utf8.size()));
    // Responses are written by the camera, so the 512-byte limit of one write applies.
    if (int64_t(all.size()) > RemoteMessageLimits::kMaxWriteBytes)
        return refusal(RemoteParseError::TooLong, QStringLiteral("a response of %1 bytes").arg(all.size()));
    const auto colons = std::count(all.begin(), all.end(), ':');
    if (colons == 0) return refusal(RemoteParseError::NoSeparator, "a response without \":\"");
    if (colons > 1) return refusal(RemoteParseError::ExtraField, "a response with more than one \":\"");
    const size_t colon = all.find(':');
    const Result<int64_t> code = RemoteValueReader::integer(all.substr(0, colon), int64_t(RemoteResponseCode::LiveStarted),
                                                            int64_t(RemoteResponseCode::BrandingState));
    // Any failure to read the code, whether it is no number or outside 0 to 10, is reported as
    // UnknownCode.
    if (!code) return refusal(RemoteParseError::UnknownCode, "unknown response: " + code.errorText());
    const RemoteResponseCode known = RemoteResponseCode(code.value());
    // The value's range depends on the code just read: "0:1" passes and "9:1" is refused.
    const Result<int64_t> value = RemoteValueReader::integer(all.substr(colon + 1), 0, maxValue(known));
    if (!value) return refusal(RemoteParseError(value.errorCode()), "response value: " + value.errorText());
    return RemoteResponseMessage{known, value.value()};
}

QString RemoteResponseMessage::form() const {
    // Clamping keeps form within what parse accepts: LiveStarted with value 5 writes "0:1", and
    // DimmingScheduled with 1 writes "9:0".
    return QStringLiteral("%1:%2").arg(int64_t(code)).arg(std::clamp<int64_t>(value, 0, maxValue(code)));
}
