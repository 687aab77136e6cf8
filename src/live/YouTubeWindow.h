#pragma once
#include "live/YouTubeViewController.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The video platform's live screen as a window over the camera screen: the
// account line and sign-in button, the broadcast's title, description and
// privacy, "Go Live", "Share", "End Event" and "Done", the one status line
// with a busy indicator, and the share sheet (the watch link to copy, open
// or mail). It draws the controller's state and forwards the input; closing
// the window is "Done". While the broadcast is set up the camera window's
// screen (the central widget of the camera window it is a child of) takes no
// input, and once it is live it does again: the game is filmed with the window
// beside it. The camera window itself stays open to its close box and Ctrl+Q.
// GUI thread; the controller outlives it.
class YouTubeWindow final : public QWidget {
    Q_OBJECT
public:
    explicit YouTubeWindow(YouTubeViewController& controller, QWidget* parent = nullptr);
    ~YouTubeWindow() override;

    // Loads the controller's state, then shows and raises the window.
    void present();

    QPushButton& loginButton() { return *m_loginButton; }
    QPushButton& goLiveButton() { return *m_goLiveButton; }
    QPushButton& shareButton() { return *m_shareButton; }
    QPushButton& endButton() { return *m_endButton; }
    QPushButton& doneButton() { return *m_doneButton; }
    QLineEdit& eventTextField() { return *m_eventTextField; }
    QLineEdit& descriptionTextField() { return *m_descriptionTextField; }
    QComboBox& privacyPicker() { return *m_privacyPicker; }
    QLabel& status() { return *m_status; }
    QWidget& shareSheet() { return *m_shareSheet; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showState();
    void stopBlockingTheCameraWindow();
    void blockCameraScreen(bool blocked);

    YouTubeViewController& m_controller;
    QLabel* m_status = nullptr;
    QProgressBar* m_activityIndicator = nullptr;
    QPushButton* m_loginButton = nullptr;
    QLineEdit* m_eventTextField = nullptr;
    QLineEdit* m_descriptionTextField = nullptr;
    QComboBox* m_privacyPicker = nullptr;
    QPushButton* m_goLiveButton = nullptr;
    QPushButton* m_shareButton = nullptr;
    QPushButton* m_endButton = nullptr;
    QPushButton* m_doneButton = nullptr;
    QWidget* m_shareSheet = nullptr;
    QLabel* m_watchLink = nullptr;
    QPointer<QWidget> m_blockedScreen;  // the camera screen this window disabled
};
