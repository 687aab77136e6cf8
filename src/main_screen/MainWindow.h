#pragma once
#include <QMainWindow>
#include <functional>

class QLabel;
class QWidget;

// The application window. Its root screen is first the logo screen and then
// the main camera screen. Closing it goes through the quit path (a running
// recording is stopped and saved first), so the close is deferred.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    void setRootViewController(QWidget* screen);
    QWidget* rootViewController() const;
    void setCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }
    // After the quit path finished: the next close is real.
    void allowClose() { m_closeAllowed = true; }
    // The camera screen without a status bar: the window goes full screen,
    // the desktop's panels and its title bar giving way; back, it returns.
    void setStatusBarHidden(bool hidden);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> m_closeHandler;
    bool m_closeAllowed = false;
    bool m_statusBarHidden = false;
};
