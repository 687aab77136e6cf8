#pragma once
#include <QString>
#include <stdexcept>

// A session was asked for without one of its configurations.
class TQLiveSessionInitError : public std::invalid_argument {
public:
    explicit TQLiveSessionInitError(const QString& reason)
        : std::invalid_argument(reason.toStdString()), m_reason(reason) {}
    static QString name() { return QStringLiteral("TQLiveSession init error"); }
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};
