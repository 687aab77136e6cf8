#include "remote/RemoteReceivedText.h"

#include "platform/Log.h"

#include <QStringDecoder>

std::optional<QString> remoteReceivedText(const QByteArray& value) {
    if (value.size() > kRemoteReceivedTextLimit) {
        Log::warning("remote", QStringLiteral("Dropped a %1-byte value from the remote: longer than %2 bytes")
                                   .arg(value.size())
                                   .arg(kRemoteReceivedTextLimit));
        return std::nullopt;
    }
    const qsizetype zero = value.indexOf('\0');
    const QByteArray bytes = zero < 0 ? value : value.left(zero);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        Log::warning("remote", QStringLiteral("Dropped a %1-byte value from the remote: not UTF-8").arg(value.size()));
        return std::nullopt;
    }
    return text;
}
