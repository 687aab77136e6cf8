/*
 * Splits a batch text into command messages and writes a batch back out. The size and item-count
 * limits are checked on the UTF-8 bytes before any item is read, so a refused batch costs only a
 * few linear scans. Each item goes through RemoteCommandMessage::parseUtf8. An item that fails or
 * has no effect is recorded in skipped, and the rest of the batch is still read.
 */
#include "remote/RemoteCommandBatch.h"

#include "remote/RemoteMessageLimits.h"
#include "remote/RemoteParseError.h"
#include "remote/RemoteValueReader.h"

#include <QStringList>

#include <algorithm>
#include <string_view>

bool RemoteCommandBatch::isBatch(const QString& text) { return text.contains(QLatin1String(kMarker)); }

Result<RemoteCommandBatch> RemoteCommandBatch::parse(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const std::string_view all(utf8.constData(), size_t(utf8.size()));
    // The limit counts UTF-8 bytes, not QString characters, so a text with many non-ASCII
    // characters reaches it sooner.
    if (int64_t(all.size()) > RemoteMessageLimits::kMaxReceivedBytes)
        return ResultError{int(RemoteParseError::TooLong), QStringLiteral("a batch of %1 bytes").arg(all.size())};
    const std::string_view marker(kMarker);
    const size_t first = all.find(marker);
    if (first == std::string_view::npos) return ResultError{int(RemoteParseError::NoSeparator), "no batch marker"};
    std::string_view body = all.substr(first + marker.size());
    body = body.substr(0, body.find(marker));
    // Items are ";" separators plus one, so 64 items (63 separators) pass and 65 are refused; a
    // trailing ";" counts too, although its empty item is skipped below.
    if (std::count(body.begin(), body.end(), ';') >= kMaxItems)
        return ResultError{int(RemoteParseError::TooManyItems),
                           QStringLiteral("a batch of more than %1 items").arg(kMaxItems)};

    RemoteCommandBatch batch;
    for (std::string_view item : RemoteValueReader::split(body, ';')) {
        if (item.empty()) continue;
        Result<RemoteCommandMessage> command = RemoteCommandMessage::parseUtf8(item);
        if (!command) {
            batch.skipped.push_back(command.error());
            continue;
        }
        const RemoteCommandCode code = command.value().code;
        if (code == RemoteCommandCode::ImageChunkSize || code == RemoteCommandCode::BatchMarker) {
            // Skipped reasons made here carry code 0, not a RemoteParseError value.
            batch.skipped.push_back({0, QStringLiteral("command %1 has no effect in a batch").arg(int64_t(code))});
            continue;
        }
        batch.commands.push_back(std::move(command).value());
    }
    return batch;
}

QString RemoteCommandBatch::form() const {
    QStringList items;
    for (const RemoteCommandMessage& command : commands) items << command.form();
    // An empty batch forms as the bare marker; skipped items are never written back.
    return QLatin1String(kMarker) + items.join(QLatin1Char(';'));
}
