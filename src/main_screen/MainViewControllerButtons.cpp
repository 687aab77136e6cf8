// The camera screen's top-bar and photo buttons. Those whose screens are not
// built yet say what is coming, so no tap goes unanswered.
#include "main_screen/MainViewController.h"

#include "app/Settings.h"
#include "app/TQAlert.h"
#include "main_screen/ComingToast.h"

namespace {
using coming_toast::kComingToastSeconds;

// Callers pass the subject together with its verb, such as "The settings screen is", because the
// sentence continues straight on with "coming in a later version of Vardlo."
void comingLater(const QString& what) {
    TQAlert::makeToast(QStringLiteral("%1 coming in a later version of Vardlo.").arg(what),
                       QStringLiteral("Not Available Yet"), kComingToastSeconds);
}
}  // namespace

void MainViewController::showSettings() {
    // Screen dimming is turned off before anything else, whether the settings screen opens or only
    // the toast is shown.
    turnOffScreenDimming();
    // An installed settings service takes over completely; the toast is reached only when no such
    // service was given.
    if (m_services.showSettings) {
        m_services.showSettings();
        return;
    }
    comingLater(QStringLiteral("The settings screen is"));
}

void MainViewController::showMediaLibrary() {
    if (m_services.showMediaLibrary) {
        m_services.showMediaLibrary();
        return;
    }
    // The folder sentence is added only when the library location service exists and returns a
    // non-empty path; otherwise the toast says only that the screen is coming.
    const QString folder = m_services.libraryLocation ? m_services.libraryLocation() : QString();
    QString message = QStringLiteral("The video library screen is coming in a later version of Vardlo.");
    if (!folder.isEmpty())
        message += QStringLiteral(" Your recordings are saved in %1 and open in any video player.").arg(folder);
    TQAlert::makeToast(message, QStringLiteral("Not Available Yet"), kComingToastSeconds);
}

void MainViewController::toggleScoreboard() {
    // A selected button means the board is hidden, so passing the button's current selected state
    // negated flips the visibility: a selected button makes the board visible again.
    setScoreboardHidden(!m_showScoreboardButton.selected);
}

void MainViewController::setScoreboardHidden(bool hidden) {
    // The button, the live session's overlay, the stored visibility and the remote are all updated
    // together, so none of them disagrees with the others about whether the board shows.
    m_showScoreboardButton.selected = hidden;
    liveSession().setScoreboardHidden(hidden);
    m_settings.setScoreboardIsVisible(!hidden);
    sendStatus(RemoteStatusCode::BoardVisible, hidden ? 0 : 1);
    changed();
}

void MainViewController::switchCamera() {
    // With a single camera, the toggle is never attempted and the user is told why instead.
    if (!liveSession().hasOtherCamera()) {
        TQAlert::makeToast(QStringLiteral("Only one camera was found, so there is no other camera to switch to."),
                           QStringLiteral("No Other Camera"), kComingToastSeconds);
        return;
    }
    liveSession().toggleCamera();
}

namespace {
QString gestureOptionName(GestureOption option) {
    // Any value not listed here gives an empty name, which leaves that half of the tooltip blank.
    switch (option) {
    case GestureOption::GestureOptionPhotoCapture: return QStringLiteral("Take a photo (P)");
    case GestureOption::GestureOptionHighlights: return QStringLiteral("Save a highlight (H)");
    case GestureOption::GestureOptionShareScore: return QStringLiteral("Share the score");
    case GestureOption::GestureOptionBrandingAdOne: return QStringLiteral("Show or hide branding image one");
    case GestureOption::GestureOptionBrandingAdTwo: return QStringLiteral("Show or hide branding image two");
    }
    return {};
}
}  // namespace

QString MainViewController::photoButtonToolTip() const {
    // The first line names the single-tap action and the second names the press-and-hold action,
    // both read from the current settings each time the tooltip is built.
    return QStringLiteral("%1\nPress and hold or right-click: %2")
        .arg(gestureOptionName(m_settings.photoButtonSingleTap()), gestureOptionName(m_settings.photoButtonLongPress()));
}

GestureOption MainViewController::photoButtonSingleTap() const { return m_settings.photoButtonSingleTap(); }
