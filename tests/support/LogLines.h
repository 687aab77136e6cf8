/*
 * Counts the Qt messages that contain a text while an instance lives, and keeps the last such
 * message, through a process-wide message handler. The state is static, so a new instance resets
 * it and takes over. Meanwhile no message is passed on to the previous handler.
 */
#pragma once
// Counts the log lines (Qt messages) that contain a text, while it lives.
#include <QString>
#include <QtGlobal>
#include <mutex>

class LogLines {
public:
    explicit LogLines(QString text) {
        std::lock_guard lock(s_mutex);
        s_text = std::move(text);
        s_count = 0;
        s_last.clear();
        m_previous = qInstallMessageHandler(&LogLines::capture);
    }
    // Puts back the handler that was in place at construction.
    ~LogLines() { qInstallMessageHandler(m_previous); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    int count() const {
        std::lock_guard lock(s_mutex);
        return s_count;
    }
    // The last line that contained the text.
    QString lastLine() const {
        std::lock_guard lock(s_mutex);
        return s_last;
    }

private:
    static void capture(QtMsgType, const QMessageLogContext&, const QString& message) {
        std::lock_guard lock(s_mutex);
        if (!message.contains(s_text)) return;
        ++s_count;
        s_last = message;
    }
    QtMessageHandler m_previous = nullptr;
    static inline std::mutex s_mutex;
    static inline QString s_text;
    static inline int s_count = 0;
    static inline QString s_last;
};
