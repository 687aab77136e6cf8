#pragma once
#include <QString>
#include <QStringList>

// The project's logger. Every line passes through redact() before it reaches
// Qt's message handler, so URLs, authentication queries and key=value pairs
// that carry secrets never end up in a log. Code that knows a secret (a stream
// key, a password) passes it as `secrets` so that server text echoing it is
// scrubbed too.
class Log {
public:
    enum class Level { Debug, Info, Warning, Error };

    static void debug(const char* category, const QString& message, const QStringList& secrets = {});
    static void info(const char* category, const QString& message, const QStringList& secrets = {});
    static void warning(const char* category, const QString& message, const QStringList& secrets = {});
    static void error(const char* category, const QString& message, const QStringList& secrets = {});
    static void write(Level level, const char* category, const QString& message, const QStringList& secrets = {});

    // The text with secrets replaced by "****": the user information, the
    // query values and, for rtmp/rtmps URLs, the last path component (the
    // stream key) of every URL; the values of sensitive key=value or
    // "key": "value" pairs; bearer tokens; and every occurrence of `secrets`.
    static QString redact(const QString& text, const QStringList& secrets = {});

    static constexpr const char* kMask = "****";
};
