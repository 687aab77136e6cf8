/*
 * Builds the live screen's window from plain Qt widgets and keeps it a pure view of the
 * controller. Each button, field edit and picker choice is forwarded to one controller method, and
 * every changed() signal redraws all widgets from the controller's getters in showState. present()
 * is the entry point: the controller loads its state before the fields are filled and the window
 * is shown. While the window is shown and the broadcast is not live, it disables the central
 * widget of the main window it is a child of. It gives that widget back once the broadcast is
 * live, when the program hides the window, or when the window is destroyed.
 */
#include "live/YouTubeWindow.h"

#include "platform/EscapeButton.h"
#include "platform/WindowKeyboard.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// Qt::Window makes this widget its own top-level window while keeping parent as its parent widget,
// which blockCameraScreen later reads to find the camera window.
YouTubeWindow::YouTubeWindow(YouTubeViewController& controller, QWidget* parent)
    : QWidget(parent, Qt::Window), m_controller(controller) {
    setWindowTitle(QStringLiteral("YouTube Live"));
    setMinimumWidth(480);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("YouTube Live"));
    QFont headingFont = heading->font();
    // The heading is 1.4 times the default size, e.g. a 10 pt default font becomes 14 pt.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    m_loginButton = new QPushButton;
    auto* top = new QHBoxLayout;
    top->addWidget(heading, 1);
    top->addWidget(m_loginButton);
    layout->addLayout(top);

    auto* form = new QFormLayout;
    m_eventTextField = new QLineEdit;
    m_eventTextField->setPlaceholderText(QStringLiteral("Event title"));
    m_descriptionTextField = new QLineEdit;
    m_descriptionTextField->setPlaceholderText(QStringLiteral("Description"));
    m_privacyPicker = new QComboBox;
    m_privacyPicker->addItems(YouTubeViewController::privacyTitles());
    form->addRow(QStringLiteral("Title"), m_eventTextField);
    form->addRow(QStringLiteral("Description"), m_descriptionTextField);
    form->addRow(QStringLiteral("Privacy"), m_privacyPicker);
    layout->addLayout(form);

    m_status = new QLabel;
    m_status->setTextFormat(Qt::PlainText);  // the platform's texts are never markup
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setMinimumHeight(48);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_activityIndicator = new QProgressBar;
    m_activityIndicator->setRange(0, 0);  // busy
    m_activityIndicator->setTextVisible(false);
    m_activityIndicator->setMaximumHeight(6);
    layout->addWidget(m_status);
    layout->addWidget(m_activityIndicator);

    // The link and its four buttons sit in one container, so showState can show or hide the whole
    // share sheet with a single setVisible.
    m_shareSheet = new QWidget;
    auto* share = new QVBoxLayout(m_shareSheet);
    share->setContentsMargins(0, 0, 0, 0);
    m_watchLink = new QLabel;
    m_watchLink->setTextFormat(Qt::PlainText);
    m_watchLink->setWordWrap(true);
    m_watchLink->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* copy = new QPushButton(QStringLiteral("Copy Link"));
    auto* open = new QPushButton(QStringLiteral("Open in Browser"));
    auto* mail = new QPushButton(QStringLiteral("Mail"));
    auto* closeShare = new QPushButton(QStringLiteral("Hide Link"));
    auto* shareButtons = new QHBoxLayout;
    shareButtons->addWidget(copy);
    shareButtons->addWidget(open);
    shareButtons->addWidget(mail);
    shareButtons->addStretch(1);
    shareButtons->addWidget(closeShare);
    share->addWidget(m_watchLink);
    share->addLayout(shareButtons);
    layout->addWidget(m_shareSheet);

    m_goLiveButton = new QPushButton(QStringLiteral("Go Live"));
    m_goLiveButton->setDefault(true);
    m_shareButton = new QPushButton(QStringLiteral("Share"));
    m_endButton = new QPushButton(QStringLiteral("End Event"));
    m_doneButton = new QPushButton(QStringLiteral("Done"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_goLiveButton);
    buttons->addWidget(m_shareButton);
    buttons->addWidget(m_endButton);
    buttons->addStretch(1);
    buttons->addWidget(m_doneButton);
    layout->addLayout(buttons);

    connect(m_loginButton, &QPushButton::clicked, this, [this] { m_controller.login(); });
    connect(m_goLiveButton, &QPushButton::clicked, this,
            [this] { m_controller.createStream(YouTubeViewController::kGoLiveTag); });
    connect(m_shareButton, &QPushButton::clicked, this,
            [this] { m_controller.createStream(YouTubeViewController::kShareTag); });
    connect(m_endButton, &QPushButton::clicked, this, [this] { m_controller.endEvent(); });
    connect(m_doneButton, &QPushButton::clicked, this, [this] { m_controller.dismissMe(); });
    // textEdited fires only for the user's typing, not for setText, so the setText calls in
    // present and showState never come back to the controller as edits.
    connect(m_eventTextField, &QLineEdit::textEdited, this, [this](const QString& text) { m_controller.setEventTitle(text); });
    connect(m_descriptionTextField, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_controller.setEventDescription(text); });
    // activated fires only on a user's choice, so the setCurrentIndex call in showState does not
    // call privacySelected again.
    connect(m_privacyPicker, &QComboBox::activated, this, [this](int row) { m_controller.privacySelected(row); });
    connect(copy, &QPushButton::clicked, this, [this] { m_controller.copyWatchLink(); });
    connect(open, &QPushButton::clicked, this, [this] { m_controller.openWatchLink(); });
    connect(mail, &QPushButton::clicked, this, [this] { m_controller.mailWatchLink(); });
    connect(closeShare, &QPushButton::clicked, this, [this] { m_controller.closeShareSheet(); });
    // The link shown is hidden first, then the window goes as with Done.
    EscapeButton::attach(*this, [this, closeShare] {
        return m_controller.shareSheetShown() ? closeShare : static_cast<QAbstractButton*>(m_doneButton);
    });
    // Every state change redraws the whole window, so no widget can keep a stale value between
    // changes.
    connect(&m_controller, &YouTubeViewController::changed, this, &YouTubeWindow::showState);
}

YouTubeWindow::~YouTubeWindow() {
    // The camera screen is given back even when the window is destroyed without being hidden
    // first; m_blockedScreen is null if that screen no longer exists.
    blockCameraScreen(false);
}

void YouTubeWindow::present() {
    m_controller.viewDidLoad();
    // The fields are filled only after viewDidLoad, since that call is what gives the controller
    // its title and description.
    m_eventTextField->setText(m_controller.eventTitle());
    m_descriptionTextField->setText(m_controller.eventDescription());
    showState();
    show();
    WindowKeyboard::takeAsItOpens(*this);
}

void YouTubeWindow::showState() {
    m_loginButton->setText(m_controller.loginSelected() ? QStringLiteral("Sign Out") : QStringLiteral("Sign In"));
    m_loginButton->setEnabled(m_controller.loginEnabled());
    m_goLiveButton->setEnabled(m_controller.goLiveEnabled());
    m_shareButton->setEnabled(m_controller.shareEnabled());
    m_endButton->setEnabled(m_controller.endEnabled());
    // setCurrentIndex does not emit activated, so redrawing the picker cannot count as a user
    // choice.
    m_privacyPicker->setCurrentIndex(m_controller.privacyRow());
    // A field the user left alone shows what another window stored meanwhile;
    // one being typed in already holds the controller's text, cursor and all.
    if (m_eventTextField->text() != m_controller.eventTitle()) m_eventTextField->setText(m_controller.eventTitle());
    if (m_descriptionTextField->text() != m_controller.eventDescription())
        m_descriptionTextField->setText(m_controller.eventDescription());
    m_status->setText(m_controller.statusText());
    m_activityIndicator->setVisible(m_controller.activitySpinning());
    m_shareSheet->setVisible(m_controller.shareSheetShown());
    // The link text is refreshed even while the sheet is hidden, so it is already current when the
    // sheet opens.
    m_watchLink->setText(m_controller.shareText());
    // Once the broadcast is live the camera screen takes input again; showEvent does not block it
    // again while isLive() holds.
    if (m_controller.isLive()) stopBlockingTheCameraWindow();
}

void YouTubeWindow::stopBlockingTheCameraWindow() {
    blockCameraScreen(false);
}

void YouTubeWindow::blockCameraScreen(bool blocked) {
    // Not Qt's window modality: a window it blocks drops the window manager's
    // close, and the camera window's close box must quit at every step. Only
    // the screen inside the window waits; the window itself, its close box and
    // Ctrl+Q stay.
    if (!blocked) {
        // The QPointer is null when the disabled screen has been destroyed, so a deleted widget is
        // never touched.
        if (m_blockedScreen) m_blockedScreen->setEnabled(true);
        m_blockedScreen = nullptr;
        return;
    }
    // Only a QMainWindow parent has a screen to block; with any other parent, or none, nothing is
    // disabled.
    auto* cameraWindow = qobject_cast<QMainWindow*>(parentWidget());
    QWidget* screen = cameraWindow ? cameraWindow->centralWidget() : nullptr;
    // If this window already holds that screen, nothing changes, so it is not briefly enabled and
    // disabled again.
    if (!screen || screen == m_blockedScreen) return;
    // A different screen held earlier is given back first, so this window disables at most one
    // widget at a time.
    blockCameraScreen(false);
    // A screen that is already disabled is not recorded, so releasing later never enables a screen
    // that this window did not disable.
    if (!screen->isEnabled()) return;  // held by someone else, who gives it back
    screen->setEnabled(false);
    m_blockedScreen = screen;
}

void YouTubeWindow::showEvent(QShowEvent* event) {
    // Reopening the window while live leaves the camera screen usable.
    if (!m_controller.isLive()) blockCameraScreen(true);
    QWidget::showEvent(event);
}

void YouTubeWindow::closeEvent(QCloseEvent* event) {
    // Closing the window is "Done": the broadcast is not left half made.
    m_controller.dismissMe();
    // dismissMe has already run, so accepting lets the window close without leaving a broadcast
    // half made.
    event->accept();
}

void YouTubeWindow::hideEvent(QHideEvent* event) {
    // Spontaneous hides come from the window system, for example when the window is minimized;
    // only hides made by the program release the camera screen and tell the controller that the
    // view goes.
    if (!event->spontaneous()) {
        blockCameraScreen(false);
        m_controller.viewWillDisappear();
    }
    QWidget::hideEvent(event);
}
