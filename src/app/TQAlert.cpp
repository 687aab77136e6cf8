/*
 * Routes every alert, toast and activity call to one replaceable AlertPresenter, and remembers
 * silenced alerts in one replaceable UserDefaults store. Every alert entry point except
 * displayAlertOnce translates its button titles through localized() and funnels into showAlert,
 * which drops requests missing a title, message or action title and otherwise builds an
 * AlertRequest with the cancel button first and the action button second. Toast overloads narrow
 * down to the five-argument makeToast, filling in a style from toastStyle or ColorFromType and a
 * default duration. Silenceable alerts read their key before showing and write it only when the
 * user picks the silencing button.
 */
#include "app/TQAlert.h"

#include "platform/QtAlertPresenter.h"
#include "platform/TopWindow.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <atomic>

namespace {

// Atomic so a setter and a reader on different threads see either the old or the new pointer
// whole; the pointers are never owned or deleted here, and null selects the default in presenter()
// and userDefaults().
std::atomic<AlertPresenter*> g_presenter{nullptr};
std::atomic<UserDefaults*> g_defaults{nullptr};

// Toast layout used by toastStyle: padding and corner radius, the maximum widths stored in
// maxWidthPercentage and its landscape counterpart, and the alpha that ColorFromType gives its
// colours.
constexpr double kToastPadding = 20.0;
constexpr double kToastCornerRadius = 10.0;
constexpr double kToastWidthPortrait = 0.8;
constexpr double kToastWidthLandscape = 0.4;  // on a wide window a long line is hard to read
constexpr double kColorAlpha = 0.95;

// Through the application's translations; the text itself when there is none.
QString localized(const QString& text) {
    // A null text stays null rather than being translated, so showAlert's checks still treat a
    // missing title as missing after it passes through here.
    if (text.isNull()) return text;
    // The text's UTF-8 bytes are the lookup key in the "TQAlert" context; Qt returns the source
    // text when no translation is loaded.
    return QCoreApplication::translate("TQAlert", text.toUtf8().constData());
}

// Which button Return presses.
enum class Preferred { Action, Cancel };

// Which answer loses nothing (Escape's, and a quit's for the user).
enum class Keeping { Cancel, Action };

// Buttons are pushed cancel first, then action; only the action button carries the Keeping flag,
// and at most one button is marked preferred (with no cancel button and Preferred::Cancel, none
// is).
void showAlert(const QString& title, const QString& message, const QString& action, const QString& cancel,
               TQAlert::ButtonBlock button, AlertIcon icon, Preferred preferred = Preferred::Action,
               Keeping keeping = Keeping::Cancel, std::shared_ptr<AlertCloser> closer = nullptr) {
    // A missing title, message or action title returns before anything is built, so the button
    // block is never called; an empty title such as displayYesNoAlert's passes.
    if (title.isNull() || message.isNull() || action.isNull()) return;
    AlertRequest request;
    request.title = title;
    request.message = message;
    request.icon = icon;
    request.closer = std::move(closer);
    if (!cancel.isNull())
        request.buttons.push_back({cancel, AlertButtonStyle::Cancel, [button] {
                                       if (button) button(false);
                                   }, preferred == Preferred::Cancel});
    request.buttons.push_back({action, AlertButtonStyle::Default,
                               [button] {
                                   if (button) button(true);
                               },
                               preferred == Preferred::Action, keeping == Keeping::Action});
    TQAlert::presenter().presentAlert(std::move(request));
}

// Looked up when the user answers, not when the alert was asked for.
void silence(const QString& key) { TQAlert::userDefaults().setBool(key, true); }

}  // namespace

// Falls back to the shared Qt presenter whenever none is set or null was stored.
AlertPresenter& TQAlert::presenter() {
    AlertPresenter* p = g_presenter.load();
    return p ? *p : QtAlertPresenter::shared();
}

void TQAlert::setPresenter(AlertPresenter* presenter) { g_presenter.store(presenter); }

UserDefaults& TQAlert::userDefaults() {
    UserDefaults* d = g_defaults.load();
    return d ? *d : UserDefaults::standardUserDefaults();
}

void TQAlert::setUserDefaults(UserDefaults* defaults) { g_defaults.store(defaults); }

// Alerts -----------------------------------------------------------------

void TQAlert::display(const QString& title, const QString& message, const QString& action, const QString& cancel,
                      ButtonBlock button) {
    // The icon follows the buttons: a lone action button is informational, and a cancel button
    // makes it a question.
    showAlert(title, message, action, cancel, std::move(button),
              cancel.isNull() ? AlertIcon::Information : AlertIcon::Question);
}

void TQAlert::displayAlert(const QString& title, const QString& message, const QString& yesTitle,
                           const QString& noTitle, ButtonBlock action) {
    // Only the button titles are translated here; the title and message are shown as passed.
    display(title, message, localized(yesTitle), localized(noTitle), std::move(action));
}

void TQAlert::displayAlertKeepingYes(const QString& title, const QString& message, const QString& yesTitle,
                                     const QString& noTitle, ButtonBlock action) {
    // Keeping::Action puts the keeping mark on the Yes button, where displayAlert passes
    // Keeping::Cancel; Return still presses Yes.
    showAlert(title, message, localized(yesTitle), localized(noTitle), std::move(action), AlertIcon::Question,
              Preferred::Action, Keeping::Action);
}

void TQAlert::displayAlertKeepingYes(const QString& title, const QString& message, const QString& yesTitle,
                                     const QString& noTitle, ButtonBlock action, std::shared_ptr<AlertCloser> closer) {
    showAlert(title, message, localized(yesTitle), localized(noTitle), std::move(action), AlertIcon::Question,
              Preferred::Action, Keeping::Action, std::move(closer));
}

void TQAlert::displayAlert(const QString& title, const QString& message, const QString& yesTitle,
                           const QString& noTitle, ButtonBlock action, std::shared_ptr<AlertCloser> closer) {
    showAlert(title, message, localized(yesTitle), localized(noTitle), std::move(action), AlertIcon::Question,
              Preferred::Action, Keeping::Cancel, std::move(closer));
}

void TQAlert::displayYesNoAlert(const QString& message, ButtonBlock action) {
    // The same alert with no closer attached.
    displayYesNoAlert(message, std::move(action), nullptr);
}

void TQAlert::displayYesNoAlert(const QString& message, ButtonBlock action, std::shared_ptr<AlertCloser> closer) {
    // No is marked: unmarked, the presenter makes Yes (the first button that
    // is not Cancel) the one Return presses.
    showAlert(QStringLiteral(""), message, localized(QStringLiteral("Yes")), localized(QStringLiteral("No")),
              std::move(action), AlertIcon::Question, Preferred::Cancel, Keeping::Cancel, std::move(closer));
}

void TQAlert::displayAlert(const QString& title, const QString& message) {
    // A no-op block rather than an empty one; either way the OK answer does nothing.
    display(title, message, localized(QStringLiteral("OK")), QString(), [](bool) {});
}

void TQAlert::displayAltRecordingModeAlertWithButton(ButtonBlock button) {
    // Turn ON answers true and Never Mind false; the title, message and both button titles are
    // translated here.
    display(localized(QStringLiteral("Recording Mode")),
            localized(QStringLiteral(
                "Turning 'Alternate Recording Mode' ON will have longer saving times but could be more reliable if "
                "experiencing MovieWriter recording errors. You can also use this mode if you want to save the "
                "pause-free version of the video.")),
            localized(QStringLiteral("Turn ON")), localized(QStringLiteral("Never Mind")), std::move(button));
}

void TQAlert::displayNoLiveStreamDataAlertWithButton(ButtonBlock button) {
    // Goes straight to showAlert for the Warning icon; Stop Recording is the action and answers
    // true, Continue is the cancel and answers false.
    showAlert(localized(QStringLiteral("No Data Being Received")),
              localized(QStringLiteral(
                  "Live Stream is not working as no data is being received by your service. Either the data "
                  "connection is not working, or your streaming service is down.\n\nSelecting Continue will keep "
                  "trying to stream/record but you may continue to see this alert if connection issues are not "
                  "fixed. Keep monitoring the health status indicator (Gray means No Data) for changes.")),
              localized(QStringLiteral("Stop Recording")), localized(QStringLiteral("Continue")), std::move(button),
              AlertIcon::Warning);
}

// The prefix plus the title with every apostrophe removed, so titles differing only in apostrophes
// share a key: "Don't Panic" gives "DontShowAgainDont Panic".
QString TQAlert::dontShowAgainKey(const QString& title) {
    QString key = QStringLiteral("DontShowAgain") + title;
    return key.remove(QLatin1Char('\''));
}

void TQAlert::displayAlertOnce(const QString& title, const QString& message) {
    const QString key = dontShowAgainKey(title);
    // Checked once, when asked; an alert already on screen still shows even if a later copy with
    // the same title gets silenced meanwhile.
    if (userDefaults().boolForKey(key)) return;
    AlertRequest request;
    request.title = title;
    request.message = message;
    request.icon = AlertIcon::Information;
    // OK has no action; only the second button, styled Cancel, writes the key through silence().
    request.buttons.push_back({localized(QStringLiteral("OK")), AlertButtonStyle::Default, {}});
    request.buttons.push_back({localized(QStringLiteral("Don't Show Again")), AlertButtonStyle::Cancel,
                               [key] { silence(key); }});
    presenter().presentAlert(std::move(request));
}

void TQAlert::displayAlertOnce(const QString& title, const QString& message, const QString& yes,
                               const QString& change, const QString& always, ButtonBlock changeAction) {
    const QString key = dontShowAgainKey(title);
    if (userDefaults().boolForKey(key)) return;
    // Wraps the block so the button lambdas need not check it for emptiness; each lambda copies
    // answer, and the block with it.
    auto answer = [changeAction](bool value) {
        if (changeAction) changeAction(value);
    };
    AlertRequest request;
    request.title = title;
    request.message = message;
    request.icon = AlertIcon::Question;
    request.buttons.push_back({localized(yes), AlertButtonStyle::Default, [answer] { answer(false); }});
    request.buttons.push_back({localized(change), AlertButtonStyle::Default, [answer] { answer(true); }});
    // Silences before answering, so the block already sees the key set if it reads it.
    request.buttons.push_back({localized(always), AlertButtonStyle::Default, [answer, key] {
                                   silence(key);
                                   answer(false);
                               }});
    presenter().presentAlert(std::move(request));
}

// Asks TopWindow directly, not the presenter.
QWidget* TQAlert::topMostController() { return TopWindow::topMost(); }

// Toasts -----------------------------------------------------------------

void TQAlert::makeToast(const QString& message, const QString& title, double duration, const ToastStyle& style,
                        ToastPosition position) {
    // The presenter receives message, title, duration, style and position as one braced value;
    // every other toast overload ends here.
    presenter().showToast({message, title, duration, style, position});
}

ToastStyle TQAlert::toastStyle(const QColor& color) {
    // Starts from the default style and overrides colours, padding, corner radius, centring and
    // width limits; fonts stay as the default has them.
    ToastStyle style = ToastStyle::defaultStyle();
    style.backgroundColor = color;
    style.messageColor = Qt::white;
    style.horizontalPadding = kToastPadding;
    style.verticalPadding = kToastPadding;
    style.cornerRadius = kToastCornerRadius;
    style.messageAlignment = Qt::AlignHCenter;
    style.titleAlignment = Qt::AlignHCenter;
    style.maxWidthPercentage = kToastWidthPortrait;
    style.maxWidthPercentageLandscape = kToastWidthLandscape;
    return style;
}

void TQAlert::makeToast(const QString& message, const QString& title, double duration, const QColor& color) {
    makeToast(message, title, duration, toastStyle(color), ToastPosition::Center);
}

void TQAlert::makeToast(const QString& message, const QString& title, double duration) {
    // Type 0 is the default toast colour.
    makeToast(message, title, duration, ColorFromType(0));
}

void TQAlert::makeToast(const QString& message, const QString& title) { makeToast(message, title, 4.0); }

// Passes a null title; the positional overload passes an empty one instead.
void TQAlert::makeToast(const QString& message) { makeToast(message, QString(), 2.0); }

void TQAlert::makeOkToast(const QString& message, const QString& title, double duration) {
    // The hint is appended to the message text, so it is laid out as part of the message.
    makeToast(message + QStringLiteral("\n\n(Tap to Dismiss)"), title, duration);
}

void TQAlert::makeTitleToast(const QString& message) {
    ToastStyle style = ToastStyle::defaultStyle();
    // A type 2 background with black, bold, 14-pixel text at the top for 2 seconds; the title
    // stays null.
    style.backgroundColor = ColorFromType(2);
    style.messageAlignment = Qt::AlignHCenter;
    style.messageColor = Qt::black;
    style.messageFont.setPixelSize(14);
    style.messageFont.setBold(true);
    makeToast(message, QString(), 2.0, style, ToastPosition::Top);
}

void TQAlert::makeToast(const QString& message, ToastPosition position, double duration) {
    makeToast(message, QStringLiteral(""), duration, ToastStyle::defaultStyle(), position);
}

// Each known type from 0 to 5 gets a fixed RGB value, then the shared alpha.
QColor TQAlert::ColorFromType(int64_t type) {
    QColor color;
    switch (type) {
    case 0: color = QColor(0x33, 0x66, 0xff); break;
    case 1: color = QColor(255, 0, 0); break;
    case 2: color = QColor(255, 255, 0); break;
    case 3: color = QColor(0xcc, 0xcc, 0xcc); break;
    case 4: color = QColor(0, 0, 0); break;
    case 5: color = QColor(0, 0, 255); break;
    // Returns before the alpha step, so an unknown type gives an invalid QColor as it was
    // constructed.
    default: return QColor();
    }
    color.setAlphaF(kColorAlpha);
    return color;
}

// Goes to the presenter in use at the time of the call, which may differ from the one that showed
// the toast if setPresenter ran in between.
void TQAlert::removeToast() { presenter().removeToast(); }

// Activity indicator -----------------------------------------------------

void TQAlert::makeActivity(const QString& text) { presenter().showActivity(text); }

void TQAlert::closeActivity() { presenter().closeActivity(); }
