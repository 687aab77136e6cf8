/*
 * Parses and writes the remote's request messages. The code comes from the text before the first
 * ":", and only a Branding request reads further fields. The size limit is the received one, not
 * the write limit, because requests arrive from the remote.
 */
#include "remote/RemoteRequestMessage.h"

#include "remote/RemoteMessageLimits.h"
#include "remote/RemoteParseError.h"
#include "remote/RemoteParseRefusal.h"
#include "remote/RemoteValueReader.h"

#include <algorithm>
#include <string_view>

namespace {
using remote_parse_refusal::refusal;
}  // namespace

Result<RemoteRequestMessage> RemoteRequestMessage::parse(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const std::string_view all(utf8.constData(), size_t(utf8.size()));
    if (int64_t(all.size()) > RemoteMessageLimits::kMaxReceivedBytes)
        return refusal(RemoteParseError::TooLong, QStringLiteral("a request of %1 bytes").arg(all.size()));
    const auto colons = std::count(all.begin(), all.end(), ':');
    if (colons == 0) return refusal(RemoteParseError::NoSeparator, "a request without \":\"");
    const size_t colon = all.find(':');
    const Result<int64_t> number = RemoteValueReader::integer(all.substr(0, colon));
    // Only an overflowing code is refused here. Any other failure to read a number falls through
    // as code 0, so "x:1" is a StartLive request.
    if (!number && number.errorCode() == int(RemoteParseError::OutOfRange))
        return refusal(RemoteParseError::UnknownCode, "a request code too large");
    const int64_t code = number ? number.value() : 0;
    // A negative code, or 5 and above, is refused, so it gets no action and no answer.
    if (code < int64_t(RemoteRequestCode::StartLive) || code > int64_t(RemoteRequestCode::Branding))
        return refusal(RemoteParseError::UnknownCode, QStringLiteral("unknown request %1").arg(code));

    RemoteRequestMessage request;
    request.code = RemoteRequestCode(code);
    if (request.code != RemoteRequestCode::Branding) return request;
    // Branding needs exactly two colons: "4:3" gives WrongItemCount and "4:3:1:0" gives
    // ExtraField.
    if (colons != 2)
        return refusal(colons < 2 ? RemoteParseError::WrongItemCount : RemoteParseError::ExtraField,
                       "a branding request needs \"4:which:shown\"");
    const std::vector<std::string_view> parts = RemoteValueReader::split(all, ':');
    const Result<int64_t> which = RemoteValueReader::integer(parts[1], int64_t(RemoteBrandingImages::First),
                                                             int64_t(RemoteBrandingImages::Both));
    // The reader's own error code is passed on unchanged, with its text prefixed.
    if (!which) return refusal(RemoteParseError(which.errorCode()), "branding images: " + which.errorText());
    request.which = RemoteBrandingImages(which.value());
    request.shown = RemoteValueReader::truth(parts[2]);
    return request;
}

QString RemoteRequestMessage::form() const {
    // parse keeps no argument for requests 0 to 3, so they write as 0. Branding with Second shown
    // writes "4:2:1".
    if (code != RemoteRequestCode::Branding) return QStringLiteral("%1:0").arg(int64_t(code));
    return QStringLiteral("%1:%2:%3").arg(int64_t(code)).arg(int64_t(which)).arg(shown ? 1 : 0);
}
