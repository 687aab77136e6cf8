#pragma once
#include <QString>
#include <optional>

// A publish URL: rtmp://host[:port]/app[/more/app]/stream[?query] or rtmps://.
// The last path component (with any query after it) is the stream name, the
// components between host and stream name the application. User information
// in the authority is dropped: credentials come separately.
struct RtmpUrl {
    bool tls = false;
    QString host;  // without brackets for IPv6
    int port = 1935;
    QString app;
    QString streamName;

    // scheme://host[:port]/app, as sent in the connect command.
    QString tcUrl() const;
    static std::optional<RtmpUrl> parse(const QString& url);
};
