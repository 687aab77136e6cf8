// The main camera screen's answer to a camera that cannot be used.
#include "main_screen/MainViewController.h"

#include "app/TQAlert.h"

#include <QPointer>

void MainViewController::cameraDidFail(const QString& message, bool testPatternOffered) {
    AlertRequest request;
    request.title = QString::fromLatin1(kCameraNotAvailableTitle);
    request.message = message;
    request.icon = AlertIcon::Warning;
    // The test pattern is offered only when the caller says it can stand in for the camera; the
    // added sentence and the extra button go together.
    if (testPatternOffered) {
        request.message += tr("\n\nThe test pattern can film in its place until the camera is back.");
        request.buttons.push_back({QString::fromLatin1(kUseTestPatternTitle), AlertButtonStyle::Default,
                                   [screen = QPointer<MainViewController>(this)] {
                                       if (screen && screen->m_session) screen->m_session->useTestPattern();
                                   }});
    }
    // The OK button has no action and only closes the alert; it is styled as the cancel choice.
    request.buttons.push_back({QStringLiteral("OK"), AlertButtonStyle::Cancel, {}});
    TQAlert::presenter().presentAlert(std::move(request));
}
