#pragma once
#include <QLatin1StringView>
#include <QObject>
#include <functional>

class QWidget;

// Runs a step once a shown top-level window first appears on the screen (the
// window system exposes it), or drops it as the window hides first: what the
// window manager does to a window (its frame, the keyboard) is known or
// possible only from then on. It watches from the application, ahead of the
// filters of the window's own content: a web view takes its window's expose
// for itself. Lives as the window's child; GUI thread.
class OnceOnScreen final : public QObject {
public:
    // `then` waits for `window` under `name`; one of that name already waiting
    // stays the only one. Runs nothing for a window that is not shown.
    static void run(QWidget& window, QLatin1StringView name, std::function<void()> then);
    // The step waiting for `window` under `name`, if any, goes unrun.
    static void drop(QWidget& window, QLatin1StringView name);
    ~OnceOnScreen() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OnceOnScreen(QWidget& window, QLatin1StringView name, std::function<void()> then);
    void finish(bool appeared);

    QWidget& m_window;
    std::function<void()> m_then;
};
