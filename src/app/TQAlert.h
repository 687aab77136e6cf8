#pragma once
#include "platform/AlertPresenter.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;
class UserDefaults;

// The shared forms of short user feedback: alerts with one or two buttons,
// alerts the user can silence for good, toasts and the activity indicator.
// Class operations only; what they show goes on the top-most window.
//
// Texts: a null QString means "not given"; an empty one counts as given.
// Every operation may be called from any thread. Nothing is on screen when a
// call returns; calls are shown in order on the GUI thread, and button
// blocks run there once the user has answered.
class TQAlert {
public:
    TQAlert() = delete;

    using ButtonBlock = std::function<void(bool)>;

    // The presenter in use; QtAlertPresenter::shared() unless one was set.
    // Passing null goes back to that default. The caller keeps ownership.
    static AlertPresenter& presenter();
    static void setPresenter(AlertPresenter* presenter);
    // Where silenced alerts are remembered; standardUserDefaults() unless set.
    static UserDefaults& userDefaults();
    static void setUserDefaults(UserDefaults* defaults);

    // Alerts. A cancel button (when given) answers NO, the action button YES.
    // Nothing is shown, and the block never runs, when the title, the
    // message or the action title is missing.
    static void display(const QString& title, const QString& message, const QString& action,
                        const QString& cancel, ButtonBlock button);
    static void displayAlert(const QString& title, const QString& message, const QString& yesTitle,
                             const QString& noTitle, ButtonBlock action);
    // As displayAlert, for a question whose No throws work away: Escape, and
    // a quit answering for the user, take Yes.
    static void displayAlertKeepingYes(const QString& title, const QString& message, const QString& yesTitle,
                                       const QString& noTitle, ButtonBlock action);
    static void displayAlertKeepingYes(const QString& title, const QString& message, const QString& yesTitle,
                                       const QString& noTitle, ButtonBlock action, std::shared_ptr<AlertCloser> closer);
    // The same question, closed unanswered by `closer` once its subject has ended.
    static void displayAlert(const QString& title, const QString& message, const QString& yesTitle,
                             const QString& noTitle, ButtonBlock action, std::shared_ptr<AlertCloser> closer);
    // Asks about a request from outside (a link): No is the default button,
    // so Return or a stray key press never accepts it.
    static void displayYesNoAlert(const QString& message, ButtonBlock action);
    // The same question, closed unanswered by `closer` (to be asked again, or once its subject has ended).
    static void displayYesNoAlert(const QString& message, ButtonBlock action, std::shared_ptr<AlertCloser> closer);
    static void displayAlert(const QString& title, const QString& message);  // one "OK" button
    static void displayAltRecordingModeAlertWithButton(ButtonBlock button);
    static void displayNoLiveStreamDataAlertWithButton(ButtonBlock button);

    // "OK" and "Don't Show Again"; the second silences every later alert with
    // this title (apostrophes ignored), also after a restart.
    static void displayAlertOnce(const QString& title, const QString& message);
    // Three buttons: yes → NO, change → YES, always → silence, then NO.
    static void displayAlertOnce(const QString& title, const QString& message, const QString& yes,
                                 const QString& change, const QString& always, ButtonBlock changeAction);
    // The user-defaults key that silences alerts with this title.
    static QString dontShowAgainKey(const QString& title);

    // The window in front (GUI thread only); null when no window is shown.
    static QWidget* topMostController();

    // Toasts: one at a time, a new one replaces the one shown. A click hides one.
    static void makeToast(const QString& message, const QString& title, double duration, const ToastStyle& style,
                          ToastPosition position);
    static void makeToast(const QString& message, const QString& title, double duration, const QColor& color);
    static void makeToast(const QString& message, const QString& title, double duration);
    static void makeToast(const QString& message, const QString& title);  // 4 seconds
    static void makeToast(const QString& message);                        // no title, 2 seconds
    static void makeOkToast(const QString& message, const QString& title, double duration);
    static void makeTitleToast(const QString& message);
    static void makeToast(const QString& message, ToastPosition position, double duration);
    // The toast colours by number; an invalid QColor (no colour) for others.
    static QColor ColorFromType(int64_t type);
    static void removeToast();

    // Activity indicator over the top-most window; closeActivity closes the
    // one opened last, wherever it is.
    static void makeActivity(const QString& text);
    static void closeActivity();

    // The style makeToast(message, title, duration, color) uses.
    static ToastStyle toastStyle(const QColor& color);
};
