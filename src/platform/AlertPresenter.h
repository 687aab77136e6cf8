#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// How a button looks and which keys reach it: Cancel answers Escape.
enum class AlertButtonStyle : int { Default = 0, Cancel = 1 };

struct AlertButton {
    QString title;
    AlertButtonStyle style = AlertButtonStyle::Default;
    std::function<void()> action;  // runs on the GUI thread after the alert closed; may be empty
    // The button Return presses. When none is marked, the first button that
    // is not Cancel is.
    bool isDefault = false;
    // The answer that loses nothing: Escape's, and the one a quit gives for
    // the user. When none is marked, the Cancel button is.
    bool keeps = false;
};

enum class AlertIcon : int { None = 0, Information = 1, Question = 2, Warning = 3 };

// Closes a shown question from code, unanswered (no button's action runs),
// once what it asks about has ended. The asker keeps it and hands it over
// with the request; the presenter attaches how to close what it shows.
// GUI thread only.
class AlertCloser {
public:
    void close();
    bool closed() const { return m_closed; }
    // The presenter's part; runs `closeShown` at once when already closed.
    void attach(std::function<void()> closeShown);

private:
    bool m_closed = false;
    std::function<void()> m_closeShown;
};

struct AlertRequest {
    QString title;    // may be empty: the message then stands alone
    QString message;
    std::vector<AlertButton> buttons;  // in the order they were added
    AlertIcon icon = AlertIcon::None;
    std::shared_ptr<AlertCloser> closer;  // none: only an answer closes it
};

enum class ToastPosition : int { Top = 0, Center = 1, Bottom = 2 };

// What a toast looks like. Sizes are logical pixels; the maximum sizes are
// fractions of the window the toast is shown on. The width limit depends on
// the window's shape at the time the toast appears, so it is given for both.
struct ToastStyle {
    QColor backgroundColor = QColor(20, 20, 24, 204);
    QColor titleColor = Qt::white;
    QColor messageColor = Qt::white;
    QFont titleFont;    // defaults: the application font, bold, 16 px
    QFont messageFont;  // defaults: the application font, 15 px
    Qt::Alignment titleAlignment = Qt::AlignLeft;
    Qt::Alignment messageAlignment = Qt::AlignLeft;
    double horizontalPadding = 14.0;
    double verticalPadding = 12.0;
    double cornerRadius = 10.0;
    double maxWidthPercentage = 0.8;           // window taller than wide (or square)
    double maxWidthPercentageLandscape = 0.8;  // window wider than tall
    double maxHeightPercentage = 0.8;
    bool displayShadow = true;
    double fadeDuration = 0.2;  // seconds

    static ToastStyle defaultStyle();
};

struct ToastRequest {
    QString message;
    QString title;  // empty: no title line
    double duration = 2.0;  // seconds on screen
    ToastStyle style = ToastStyle::defaultStyle();
    ToastPosition position = ToastPosition::Bottom;
};

// Puts alerts, toasts and the activity indicator in front of the user.
// Every operation may be called from any thread; the work runs later, in
// call order, on the GUI thread, so nothing is visible when a call returns.
// Alerts never block: button actions run when the user answers.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;

    virtual void presentAlert(AlertRequest request) = 0;
    // Replaces the toast now shown, if any: one toast at a time.
    virtual void showToast(ToastRequest request) = 0;
    virtual void removeToast() = 0;
    virtual void showActivity(const QString& text) = 0;
    // Closes the indicator opened last that is still open.
    virtual void closeActivity() = 0;
};
