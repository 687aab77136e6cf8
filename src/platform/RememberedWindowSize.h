#pragma once
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>

class QRect;
class QWidget;
class UserDefaults;

// A window opens at the size the user last gave it (under its own key in the
// user defaults), else at a size that shows its content; either way inside
// its screen, its frame included. The size is kept when the window is hidden or closed.
// Opened again, it opens where its frame last was. Lives on the GUI thread as the window's child.
class RememberedWindowSize : public QObject {
public:
    // Sizes `window` now and keeps its size from then on.
    static void attach(QWidget& window, const QString& key, QSize fallback, UserDefaults& defaults);
    // The stored size ("900x640"), when it reads as one of a sane size.
    static QSize parse(const QString& stored);
    // `wanted`, at least the content's `least`, then no bigger than `screen`.
    static QSize fitted(QSize wanted, QSize least, const QRect& screen);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RememberedWindowSize(QWidget& window, QString key, UserDefaults& defaults);
    void save();
    QWidget& m_window;
    // Where the frame was as the window was last hidden; none before.
    std::optional<QPoint> m_reopenAt;
    QString m_key;
    UserDefaults& m_defaults;
};
