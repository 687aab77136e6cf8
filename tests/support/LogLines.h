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
        m_previous = qInstallMessageHandler(&LogLines::capture);
    }
    ~LogLines() { qInstallMessageHandler(m_previous); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    int count() const {
        std::lock_guard lock(s_mutex);
        return s_count;
    }

private:
    static void capture(QtMsgType, const QMessageLogContext&, const QString& message) {
        std::lock_guard lock(s_mutex);
        if (message.contains(s_text)) ++s_count;
    }
    QtMessageHandler m_previous = nullptr;
    static inline std::mutex s_mutex;
    static inline QString s_text;
    static inline int s_count = 0;
};
