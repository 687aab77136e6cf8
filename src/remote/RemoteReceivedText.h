#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// A value the remote notified, as text: empty gives the empty text; a zero
// byte ends the text; bytes that are not UTF-8, and values longer than
// kRemoteReceivedTextLimit bytes, give nothing (logged), so a reader never
// sees a replacement character or an unbounded text.
inline constexpr qsizetype kRemoteReceivedTextLimit = 4096;
std::optional<QString> remoteReceivedText(const QByteArray& value);
