/*
 * Keeps the state the permissions screen shows: three flags that stay true while a permission is
 * missing, a Done flag, and whether nothing had been decided yet. viewDidLoad reads the service's
 * statuses, viewWillAppear rechecks Done, and viewDidAppear asks for all three only when none had
 * been decided. Each button action reads the status again, then asks, explains in an alert, or
 * takes a grant made since loading. Answers to requests go to the GUI thread through onMain; flag
 * changes after loading go through setEnabled, which emits changed only when the value differs.
 */
#include "app/PermissionsViewController.h"

#include "app/PermissionsViewControllerDelegate.h"
#include "app/TQAlert.h"
#include "platform/MainQueue.h"

#include <QPointer>

namespace {
// Answers may come on any thread; the screen is only touched on the GUI
// thread, and not at all once it is gone. The guard is made on the GUI
// thread, when the request is sent.
template <typename Fn> void onMain(const QPointer<PermissionsViewController>& self, Fn fn) {
    // self and fn are captured by value; the QPointer becomes null once the controller is
    // destroyed, so fn is skipped then.
    MainQueue::async([self, fn = std::move(fn)]() mutable {
        if (self) fn(*self);
    });
}

// Restricted and Denied both lead to an alert instead of a new request.
bool refused(AuthorizationStatus status) {
    return status == AuthorizationStatus::Restricted || status == AuthorizationStatus::Denied;
}
}  // namespace

PermissionsViewController::PermissionsViewController(PermissionsService& service, QObject* parent)
    : QObject(parent), m_service(service) {}

QString PermissionsViewController::cameraAlertTitle() {
    return QStringLiteral("Camera Access Required");
}

QString PermissionsViewController::cameraAlertMessage() {
    return QStringLiteral(
        "This app requires access to your device's Camera.\n\n"
        "Please connect a camera and check that your user may use it (on Linux, camera devices usually "
        "belong to the 'video' group), then try again.");
}

QString PermissionsViewController::microphoneAlertTitle() {
    return QStringLiteral("Microphone Access Required");
}

QString PermissionsViewController::microphoneAlertMessage() {
    return QStringLiteral(
        "This app requires access to your device's Microphone.\n\n"
        "Please check in your desktop's Sound settings that an input device is connected and enabled, "
        "then try again.");
}

QString PermissionsViewController::photosAlertTitle() {
    return QStringLiteral("Photo Library Access Required");
}

// %1 becomes the library location as given.
QString PermissionsViewController::photosAlertMessage(const QString& libraryLocation) {
    return QStringLiteral(
               "This app requires Photo Library access to your device's Photo Library.\n\n"
               "Please check that the folder \"%1\" can be created and that you may write to it "
               "(its owner and permissions), then try again.")
        .arg(libraryLocation);
}

void PermissionsViewController::viewDidLoad() {
    const AuthorizationStatus camera = m_service.cameraAuthorizationStatus();
    const RecordPermission microphone = m_service.recordPermission();
    const AuthorizationStatus photos = m_service.photoLibraryAuthorizationStatus();
    // Each flag is true unless the status is fully granted.
    m_cameraEnabled = camera != AuthorizationStatus::Authorized;
    m_recordEnabled = microphone != RecordPermission::Granted;
    m_photosEnabled = photos != AuthorizationStatus::Authorized;  // limited access still needs the button
    // Done starts off even when all three are already granted; viewWillAppear's check turns it on.
    m_doneEnabled = false;
    // True only when all three are undecided; for example, an undecided camera with a granted
    // microphone leaves it false, and viewDidAppear then asks for nothing.
    m_allUndetermined = camera == AuthorizationStatus::NotDetermined && microphone == RecordPermission::Undetermined &&
                        photos == AuthorizationStatus::NotDetermined;
    // Emitted directly, not through setEnabled, so the view draws the loaded state even if no flag
    // differs from its default.
    emit changed();
}

void PermissionsViewController::viewWillAppear() {
    checkAllPermissions();
}

void PermissionsViewController::viewDidAppear() {
    // All three requests go out at once; each answer may come in any order and rechecks Done on
    // its own.
    if (!m_allUndetermined) return;
    requestCameraPermissions();
    requestRecordingPermissions();
    requestPhotosPermissions();
}

void PermissionsViewController::checkAllPermissions() {
    // Done is on exactly when none of the three buttons is still enabled.
    setEnabled(m_doneEnabled, !m_recordEnabled && !m_cameraEnabled && !m_photosEnabled);
}

void PermissionsViewController::setEnabled(bool& field, bool enabled) {
    // Same value: no signal, so repeated answers do not redraw the screen.
    if (field == enabled) return;
    field = enabled;
    emit changed();
}

void PermissionsViewController::cameraPermissionsAction() {
    const AuthorizationStatus status = m_service.cameraAuthorizationStatus();
    if (refused(status)) {
        showCameraAlert();
    } else if (status == AuthorizationStatus::NotDetermined) {
        requestCameraPermissions();
    } else if (status == AuthorizationStatus::Authorized) {
        // Granted since the screen loaded (fixed outside the app): take it,
        // or Done could never be reached.
        setEnabled(m_cameraEnabled, false);
        // After taking the grant, Done is rechecked, which can turn it on when this was the last
        // permission.
        checkAllPermissions();
    }
}

void PermissionsViewController::recordPermissionsAction() {
    // The three RecordPermission cases map to alert, request and take.
    switch (m_service.recordPermission()) {
    case RecordPermission::Denied: showMicrophoneAlert(); break;
    case RecordPermission::Undetermined: requestRecordingPermissions(); break;
    case RecordPermission::Granted:
        setEnabled(m_recordEnabled, false);
        checkAllPermissions();
        break;
    }
}

void PermissionsViewController::photosPermissionsAction() {
    const AuthorizationStatus status = m_service.photoLibraryAuthorizationStatus();
    // Limited also shows the alert, since only Authorized clears the photos flag.
    if (refused(status) || status == AuthorizationStatus::Limited) {
        showPhotosAlert();
    } else if (status == AuthorizationStatus::NotDetermined) {
        requestPhotosPermissions();
    } else if (status == AuthorizationStatus::Authorized) {
        setEnabled(m_photosEnabled, false);
        checkAllPermissions();
    }
}

void PermissionsViewController::continueAction() {
    // Does nothing while Done is off, and nothing after the first time.
    if (!m_doneEnabled || m_completed) return;
    m_completed = true;  // a double click must not open the camera screen twice
    // Without a delegate the click still sets m_completed, so a delegate set later is never told.
    if (m_delegate) m_delegate->permissionsViewControllerIsComplete();
}

void PermissionsViewController::requestCameraPermissions() {
    // The guard is made here on the calling thread; the service's callback only hands the answer
    // to onMain.
    const QPointer<PermissionsViewController> guard(this);
    m_service.requestCameraAccess([guard](bool granted) {
        onMain(guard, [granted](PermissionsViewController& self) {
            // A refusal shows the alert and leaves the flag on; either way Done is rechecked.
            if (granted) self.setEnabled(self.m_cameraEnabled, false);
            else self.showCameraAlert();
            self.checkAllPermissions();
        });
    });
}

void PermissionsViewController::requestRecordingPermissions() {
    const QPointer<PermissionsViewController> guard(this);
    m_service.requestRecordPermission([guard](bool granted) {
        onMain(guard, [granted](PermissionsViewController& self) {
            if (granted) self.setEnabled(self.m_recordEnabled, false);
            else self.showMicrophoneAlert();
            self.checkAllPermissions();
        });
    });
}

void PermissionsViewController::requestPhotosPermissions() {
    const QPointer<PermissionsViewController> guard(this);
    m_service.requestPhotoLibraryAuthorization([guard](AuthorizationStatus status) {
        onMain(guard, [status](PermissionsViewController& self) {
            // Only Authorized clears the flag; Limited or any other answer shows the photos alert.
            if (status == AuthorizationStatus::Authorized) self.setEnabled(self.m_photosEnabled, false);
            else self.showPhotosAlert();
            self.checkAllPermissions();
        });
    });
}

void PermissionsViewController::showCameraAlert() {
    TQAlert::displayAlert(cameraAlertTitle(), cameraAlertMessage());
}

void PermissionsViewController::showMicrophoneAlert() {
    TQAlert::displayAlert(microphoneAlertTitle(), microphoneAlertMessage());
}

void PermissionsViewController::showPhotosAlert() {
    // The message names the service's current library location.
    TQAlert::displayAlert(photosAlertTitle(), photosAlertMessage(m_service.photoLibraryLocation()));
}
