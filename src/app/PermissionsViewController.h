#pragma once
#include "app/PermissionsService.h"

#include <QObject>
#include <QString>

class PermissionsViewControllerDelegate;

// The first-run permissions screen without its widgets: one button per
// permission, enabled while that permission is missing, and Done, enabled
// once all three are granted. A tap asks for the permission, or explains in
// an alert how to grant it when it was refused. PermissionsView draws it.
class PermissionsViewController : public QObject {
    Q_OBJECT
public:
    explicit PermissionsViewController(PermissionsService& service, QObject* parent = nullptr);

    // Not owned; told once, when Done is used.
    PermissionsViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(PermissionsViewControllerDelegate* delegate) { m_delegate = delegate; }

    void viewDidLoad();
    void viewWillAppear();
    void viewDidAppear();

    void cameraPermissionsAction();
    void recordPermissionsAction();
    void photosPermissionsAction();
    void continueAction();

    void requestCameraPermissions();
    void requestRecordingPermissions();
    void requestPhotosPermissions();
    void checkAllPermissions();

    bool cameraButtonEnabled() const { return m_cameraEnabled; }
    bool recordButtonEnabled() const { return m_recordEnabled; }
    bool photosButtonEnabled() const { return m_photosEnabled; }
    bool doneButtonEnabled() const { return m_doneEnabled; }
    bool allUndetermined() const { return m_allUndetermined; }
    QString photoLibraryLocation() const { return m_service.photoLibraryLocation(); }

    static QString cameraAlertTitle();
    static QString cameraAlertMessage();
    static QString microphoneAlertTitle();
    static QString microphoneAlertMessage();
    static QString photosAlertTitle();
    static QString photosAlertMessage(const QString& libraryLocation);

signals:
    // A button's enabled state changed.
    void changed();

private:
    void setEnabled(bool& field, bool enabled);
    void showCameraAlert();
    void showMicrophoneAlert();
    void showPhotosAlert();

    PermissionsService& m_service;
    PermissionsViewControllerDelegate* m_delegate = nullptr;
    bool m_cameraEnabled = true;
    bool m_recordEnabled = true;
    bool m_photosEnabled = true;
    bool m_doneEnabled = false;
    bool m_allUndetermined = false;
    bool m_completed = false;
};
