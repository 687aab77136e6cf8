/*
 * The camera screen's main widget. Its constructor builds the picture host, the paused veil, the
 * top bar, the live status pill, the side bar with its zoom presets, the container for the board's
 * control panels, the highlight-length prompt and the splash, then wires their buttons to
 * MainViewController. apply() copies the controller's current state onto these widgets and ends in
 * relayout(). relayout() sizes the picture host first, gathers a CameraScreenLayoutInput from the
 * widgets' current visibility and size hints, runs layOutCameraScreen on it and places each widget
 * from the result. When another window of the program covers the highlight-length prompt, the
 * question moves into a window-modal message box.
 */
#include "main_screen/CameraScreenView.h"

#include "app/ElidedText.h"
#include "app/HelpView.h"
#include "app/KeyboardLayer.h"
#include "capture/CameraPreviewView.h"
#include "live/LiveStreamStatusView.h"
#include "main_screen/BlinkingImage.h"
#include "main_screen/MainWindow.h"
#include "main_screen/RecordingTimeLabel.h"
#include "main_screen/ScreenButton.h"
#include "main_screen/ScreenIcons.h"
#include "main_screen/SidebarLayout.h"
#include "main_screen/UIEngine.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include "platform/ToastWidget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include "platform/WindowKeyboard.h"
#include "platform/WindowsOpening.h"
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {
// Length of the splash's fade. Only when it ends does fadeOutSplash hide the splash and call the
// controller's splashRemoved.
constexpr int kSplashFadeMs = 800;

// The preview's host. The preview follows its size through an event filter,
// which runs before this resize handler: by then the board has found its new
// place on the picture, and the screen lays out around it.
class PictureHost : public QWidget {
public:
    // Mouse-transparent: presses on the host and on its children go to the camera screen beneath
    // it.
    PictureHost(QWidget* parent, std::function<void()> resized) : QWidget(parent), m_resized(std::move(resized)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // The callback is the screen's relayout(). That sets this host's geometry itself, so
    // relayout's m_relayingOut guard stops the loop.
    void resizeEvent(QResizeEvent*) override { m_resized(); }
    // The preview's caption is laid out with the screen: again when the capture puts
    // its preview in, and whenever the caption changes.
    void childEvent(QChildEvent* event) override {
        QWidget::childEvent(event);
        // Child events cover direct children only. So this reacts only to a CameraPreviewView
        // placed straight into the host.
        auto* preview = event->added() ? qobject_cast<CameraPreviewView*>(event->child()) : nullptr;
        if (!preview) return;
        connect(preview, &CameraPreviewView::captionChanged, this, [this] { m_resized(); });
        // Queued: the layout runs once control returns to the event loop, after the code that
        // inserted the preview has finished with it.
        QMetaObject::invokeMethod(this, [this] { m_resized(); }, Qt::QueuedConnection);
    }

private:
    std::function<void()> m_resized;
};

// A translucent strip behind the top bar's buttons.
class BarBackground : public QWidget {
public:
    using QWidget::QWidget;
    // Which edge of the window the bar lies along. relayout() sets it before calling update().
    bool atBottom = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        // The dark stop (alpha 170) lies on the window's edge and the light stop (alpha 40) faces
        // the picture. With atBottom the two stops swap ends.
        g.setColorAt(atBottom ? 1 : 0, QColor(0, 0, 0, 170));
        g.setColorAt(atBottom ? 0 : 1, QColor(0, 0, 0, 40));
        p.fillRect(rect(), g);
    }
};

// The rounded status area: health, account name, statistics.
class Pill : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Fills the whole widget with a half-dark rounded rectangle of radius 5. The child widgets are
    // laid over it.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawRoundedRect(rect(), 5, 5);
    }
};

// The launch picture shown until the camera screen is ready.
class SplashView : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Sizes scale with the height but keep a floor. At 900 px high the title is 100 px and the
    // subtitle 25 px. Below 216 px high the title stays at 24 px.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(16, 22, 36));
        g.setColorAt(1, QColor(6, 8, 14));
        p.fillRect(rect(), g);
        QFont title("DejaVu Sans");
        title.setBold(true);
        title.setPixelSize(qMax(24, height() / 9));
        title.setLetterSpacing(QFont::PercentageSpacing, 115);
        p.setFont(title);
        p.setPen(QColor(245, 245, 245));
        // The title's box ends a third of the title's size below the middle. The subtitle's box
        // starts half the title's size below the middle, so the two never overlap.
        const QRect upper(0, 0, width(), height() / 2 + title.pixelSize() / 3);
        p.drawText(upper, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("VARDLO"));
        QFont sub("DejaVu Sans");
        sub.setPixelSize(qMax(12, height() / 36));
        p.setFont(sub);
        p.setPen(QColor(170, 178, 192));
        p.drawText(QRect(0, height() / 2 + title.pixelSize() / 2, width(), sub.pixelSize() * 3), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("Sports video with a live scoreboard"));
        // A red dot of radius 7, centred, at 72% of the height.
        const QPointF dot(width() / 2.0, height() * 0.72);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(232, 48, 48));
        p.drawEllipse(dot, 7, 7);
    }
};

// Style of an unselected zoom preset. apply() swaps each button between this style and the
// selected one. The minimum sizes here feed the size hints that layoutInput() reads, so the
// selected preset asks for more of the column's height.
const char* const kZoomStyle =
    "QPushButton { color: white; font: 600 14px 'DejaVu Sans Condensed'; background: rgba(0,0,0,120);"
    " border: none; padding: 0; border-radius: 17px; min-width: 34px; min-height: 34px; }";
const char* const kZoomSelectedStyle =
    "QPushButton { color: #ffd60a; font: bold 20px 'DejaVu Sans Condensed'; background: rgba(0,0,0,160);"
    " border: none; padding: 0; border-radius: 22px; min-width: 56px; min-height: 44px; }";

// The label type is a parameter so that ElidedLabel, as well as QLabel, can be made with the same
// font and colours.
template <class Label = QLabel>
Label* whiteLabel(QWidget* parent, int pixelSize, bool bold) {
    auto* label = new Label(parent);
    label->setTextFormat(Qt::PlainText);  // account names and server texts are shown as written
    QFont f("DejaVu Sans");
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    label->setStyleSheet("color: #f2f2f2; background: transparent;");
    return label;
}
}  // namespace

// The order in which siblings are created is their stacking order. Each later widget is drawn
// above the ones made before it.
CameraScreenView::CameraScreenView(MainViewController& controller, UIEngine& ui, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_ui(ui) {
    setObjectName("MainViewController");
    // paintEvent fills the whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(640, 400);

    // Stacking, bottom to top: the camera preview (inserted by the capture
    // into the picture host), the paused veil, the live status overlay, the
    // bars, the splash.
    m_pictureHost = new PictureHost(this, [this] { relayout(); });
    m_pictureHost->setObjectName("pictureHost");
    // A half-transparent white veil over the whole screen. apply() shows it when the controller's
    // pausedGraphicShown() is true. It lets clicks through.
    m_paused = new QWidget(this);
    m_paused->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_paused->setAutoFillBackground(true);
    QPalette veil = m_paused->palette();
    veil.setColor(QPalette::Window, QColor(255, 255, 255, 128));
    m_paused->setPalette(veil);
    m_paused->hide();

    m_statusOverlay = new LiveStreamStatusView(this, scheduler);

    // Top bar.
    auto* bar = new BarBackground(this);
    m_topBar = bar;
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 8, 16, 8);
    barLayout->setSpacing(14);
    // Kept in members because apply() sets its visibility and relayout() reads it.
    m_settingsButton = new ScreenButton("Topbar-Settings", {36, 36}, bar);
    auto* settingsButton = m_settingsButton;
    auto* libraryButton = new ScreenButton("Topbar-Library", {36, 36}, bar);
    m_remote = new ScreenButton("Topbar-Remote", {36, 36}, bar);
    auto* remoteButton = m_remote;
    barLayout->addWidget(settingsButton);
    barLayout->addWidget(libraryButton);
    barLayout->addWidget(remoteButton);
    barLayout->addStretch(1);
    // Holds the blinking recording light and the recording time, centred between the two
    // stretches.
    auto* timePill = new Pill(bar);
    auto* timeLayout = new QHBoxLayout(timePill);
    timeLayout->setContentsMargins(12, 4, 14, 4);
    timeLayout->setSpacing(8);
    m_light = new BlinkingImage(scheduler, timePill);
    m_light->setFixedSize(16, 16);
    m_time = new RecordingTimeLabel(scheduler, timePill);
    QFont timeFont("DejaVu Sans Mono");
    timeFont.setPixelSize(20);
    timeFont.setBold(true);
    m_time->setFont(timeFont);
    m_time->setStyleSheet("color: #f2f2f2; background: transparent;");
    timeLayout->addWidget(m_light);
    timeLayout->addWidget(m_time);
    barLayout->addWidget(timePill);
    barLayout->addStretch(1);
    // The board and camera buttons sit at the bar's far end, after the second stretch.
    m_board = new ScreenButton("Topbar-Scoreboard", {40, 36}, bar);
    m_camera = new ScreenButton("Topbar-Camera", {36, 36}, bar);
    auto* cameraButton = m_camera;
    barLayout->addWidget(m_board);
    barLayout->addWidget(cameraButton);

    // Live status area.
    m_liveStatus = new Pill(this);
    auto* statusLayout = new QHBoxLayout(m_liveStatus);
    statusLayout->setContentsMargins(10, 5, 12, 5);
    statusLayout->setSpacing(8);
    // Its pixmap is set in apply(), and only when the health image's name changes.
    m_health = new QLabel(m_liveStatus);
    m_health->setFixedSize(22, 22);
    // A long account name is shortened; the statistics always show whole.
    m_liveName = whiteLabel<ElidedLabel>(m_liveStatus, 14, true);
    m_liveName->setObjectName("liveStreamLabel");
    // The pill's size hint then asks for the whole name. layOutBesideThePicture caps the pill's
    // width at the picture host's width less two margins, and the name gives way inside that
    // width.
    m_liveName->setPreferredWidth(QWIDGETSIZE_MAX);  // whole wherever the picture leaves room
    m_stats = whiteLabel(m_liveStatus, 13, false);
    // Fixed horizontally, so the layout gives the statistics their full hinted width and any
    // shortening falls on the name.
    m_stats->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    statusLayout->addWidget(m_health);
    statusLayout->addWidget(m_liveName);
    statusLayout->addWidget(m_stats);

    // The container of the board's control panels.
    m_controlsContainer = new QWidget(this);
    auto* containerLayout = new QVBoxLayout(m_controlsContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    m_controlsContainer->hide();

    // Side bar.
    // Placed by relayout(), with the zoom presets, so that none overlap.
    m_sidebar = new QWidget(this);
    m_live = new ScreenButton("Sidebar-LiveBlue", {84, 44}, m_sidebar);
    m_record = new ScreenButton("Sidebar-Record", {84, 84}, m_sidebar);
    m_stop = new ScreenButton("Sidebar-Stop", {60, 60}, m_sidebar);
    m_photo = new ScreenButton("Sidebar-Photo", {60, 60}, m_sidebar);
    m_audio = new ScreenButton("Sidebar-AudioOn", {44, 44}, m_sidebar);

    // Both must exist before registerStatusWidgets() copies the zoom buttons and before apply()
    // uses the prompt.
    buildZoomRow();
    buildClipDurationPrompt();

    // Made last, so it stacks above every sibling created before it.
    m_splash = new SplashView(this);

    // What each button does, and its key.
    settingsButton->setToolTip(tr("Settings (Ctrl+,)"));
    libraryButton->setToolTip(tr("Library"));
    remoteButton->setToolTip(tr("Remote"));
    m_board->setToolTip(tr("Show or hide the scoreboard"));
    m_camera->setToolTip(tr("Switch camera (press and hold the picture to lock focus)"));
    m_live->setToolTip(tr("Go live or stop the stream (L)"));
    m_record->setToolTip(tr("Record, pause or resume (R, Space)"));
    m_stop->setToolTip(tr("Stop recording (S)"));
    m_audio->setToolTip(tr("Mute or unmute the sound"));
    // The photo button's tip follows its option (apply()).

    registerStatusWidgets();

    connect(m_record, &QAbstractButton::clicked, &controller, &MainViewController::toggleStartRecordingFromUI);
    connect(m_stop, &QAbstractButton::clicked, &controller, &MainViewController::stopRecord);
    connect(m_live, &QAbstractButton::clicked, &controller, &MainViewController::liveStreamStartStopAction);
    connect(m_audio, &QAbstractButton::clicked, this, [this] { m_ui.toggleAudio(m_audio); });
    connect(settingsButton, &QAbstractButton::clicked, this, [this, settingsButton] { m_ui.settingsAction(settingsButton); });
    connect(libraryButton, &QAbstractButton::clicked, &controller, &MainViewController::showMediaLibrary);
    connect(remoteButton, &QAbstractButton::clicked, &controller, &MainViewController::toggleRemote);
    connect(m_board, &QAbstractButton::clicked, &controller, &MainViewController::toggleScoreboard);
    connect(cameraButton, &QAbstractButton::clicked, &controller, &MainViewController::switchCamera);
    connect(m_photo, &QAbstractButton::clicked, &controller, &MainViewController::toggleTakePhotoTopButton);
    // The photo button's events pass through this widget's eventFilter first.
    m_photo->installEventFilter(this);
    connect(&controller, &MainViewController::flashRequested, this, &CameraScreenView::flash);
    setupShortcuts();
    connect(&controller, &MainViewController::controlsChanged, this, &CameraScreenView::apply);
    connect(&controller, &MainViewController::topBarPlacementChanged, this, &CameraScreenView::relayout);
    connect(&controller, &MainViewController::boardPlacementChanged, this, &CameraScreenView::relayout);
    connect(&controller, &MainViewController::splashRemovalRequested, this, &CameraScreenView::fadeOutSplash);
    // Any change in which control views are shown fades in over 400 ms (see crossDissolve).
    connect(&controller, &MainViewController::controlViewsVisibilityChanged, this, [this] { crossDissolve(400); });
    // With fadeOut set, the overlay takes the text through its animated setter; otherwise the text
    // is set directly.
    connect(&controller, &MainViewController::liveStatusRequested, this, [this](const QString& text, bool fadeOut) {
        if (fadeOut) m_statusOverlay->setTextWithAnimation(text, true);
        else m_statusOverlay->setText(text);
    });
    // Draws the controller's initial state and lays it out before the first show.
    apply();
    relayout();
}

void CameraScreenView::registerStatusWidgets() {
    // The status widgets that recording, live and remote code drive. The
    // screen has no battery widgets of its own.
    UIEngine::StatusWidgets widgets;
    widgets.recordingTimerLabel = m_time;
    widgets.recordingLight = m_light;
    widgets.audioButton = m_audio;
    // In order, so the UIEngine's zoom button i is preset i here.
    std::copy(m_zoomButtons.begin(), m_zoomButtons.end(), widgets.zoomButtons.begin());
    widgets.liveStreamStatsLabel = m_stats;
    m_ui.registerStatusWidgets(widgets);
}

void CameraScreenView::displayHelpScreen() {
    (new HelpView(this))->present();  // deletes itself once dismissed
}

// The screen's window() is only the application window once it is shown in it. So the preference
// is applied again here.
void CameraScreenView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyStatusBarPreference();
}

void CameraScreenView::applyStatusBarPreference() {
    // The application window's (the screen is in it once shown).
    if (auto* window = qobject_cast<MainWindow*>(this->window()))
        window->setStatusBarHidden(m_controller.prefersStatusBarHidden());
}

void CameraScreenView::apply() {
    applyStatusBarPreference();
    // Applies one controller ButtonState in full: images, selection, enabled, touch darkening and
    // visibility.
    const auto setButton = [](ScreenButton* button, const MainViewController::ButtonState& state) {
        button->setImages(state.image, state.selectedImage);
        button->setSelected(state.selected);
        button->setEnabled(state.enabled);
        button->setDarkensWhenTouched(state.darkensWhenTouched);
        button->setVisible(!state.hidden);
    };
    setButton(m_record, m_controller.startResumeButton());
    setButton(m_stop, m_controller.stopButton());
    setButton(m_photo, m_controller.photoHighlightsButton());
    setButton(m_audio, m_controller.audioButton());
    setButton(m_live, m_controller.liveStreamIconButton());
    setButton(m_board, m_controller.showScoreboardButton());
    setButton(m_remote, m_controller.bluetoothButton());
    m_settingsButton->setVisible(!m_controller.settingsButtonHidden());
    m_camera->setImages(m_controller.cameraButtonImage(), QString());
    m_photo->setToolTip(m_controller.photoButtonToolTip());
    m_zoomRow->setVisible(!m_controller.zoomButtonsHidden());
    const auto& zoom = m_controller.zoomControls().zoomButtons();
    // Preset i takes the controller's zoom entry i. Its style sheet changes its size hint, which
    // the relayout() at the end reads again.
    for (size_t i = 0; i < m_zoomButtons.size(); ++i) {
        QPushButton* button = m_zoomButtons[i];
        button->setText(zoom[i].title);
        button->setProperty("selected", zoom[i].selected);
        button->setStyleSheet(zoom[i].selected ? kZoomSelectedStyle : kZoomStyle);
    }
    // Another screen's zoom and mute buttons, registered in place of these, show the same.
    for (int i = 0; i < 4; ++i) {
        QAbstractButton* other = m_ui.zoomButton(i);
        if (!other || other == m_zoomButtons[size_t(i)]) continue;
        other->setText(zoom[size_t(i)].title);
        other->setProperty("selected", zoom[size_t(i)].selected);
        other->setCheckable(true);
        other->setChecked(zoom[size_t(i)].selected);
    }
    if (QAbstractButton* other = m_ui.audioButton(); other && other != m_audio) {
        other->setCheckable(true);
        other->setChecked(m_controller.audioButton().selected);
    }
    showClipDurationPrompt(m_controller.clipDurationPromptShown());
    m_paused->setVisible(m_controller.pausedGraphicShown());
    m_sidebar->setVisible(!m_controller.sidebarControlsHidden());
    m_topBar->setVisible(!m_controller.topbarControlsHidden());
    m_liveStatus->setVisible(!m_controller.liveStatusViewHidden());
    m_liveName->setTexts(m_controller.liveStreamLabelText());
    m_stats->setText(m_controller.liveStreamStatsText());
    // Re-rendered only when the image name changes, at the screen's device pixel ratio so it stays
    // sharp.
    if (m_healthImage != m_controller.liveStreamHealthImage()) {
        m_healthImage = m_controller.liveStreamHealthImage();
        m_health->setPixmap(ScreenIcons::pixmap(m_healthImage, m_health->size(), devicePixelRatioF()));
    }
    // Resizes the pill to its new texts before relayout() places it.
    m_liveStatus->adjustSize();
    relayout();
}

void CameraScreenView::buildZoomRow() {
    m_zoomRow = new QWidget(this);
    // A column at the foot of the side bar: wherever the board is placed, the
    // presets never cover it.
    auto* row = new QVBoxLayout(m_zoomRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    for (size_t i = 0; i < m_zoomButtons.size(); ++i) {
        auto* button = new QPushButton(m_zoomRow);
        button->setObjectName(QStringLiteral("zoom%1").arg(i + 1));
        // No focus, so a click on a preset leaves the keyboard where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(tr("Zoom preset %1 (Ctrl+wheel zooms freely)").arg(i + 1));
        // The index is captured by value, so each button toggles its own preset.
        connect(button, &QPushButton::clicked, this, [this, i] { m_controller.toggleCameraZoom(int(i)); });
        row->addWidget(button, 0, Qt::AlignHCenter);
        m_zoomButtons[i] = button;
    }
}

// The buttons are numbered from 1 for the controller: the first button asks for
// setHighlightClipDuration(1). Their texts come later, from clipDurationTitles().
void CameraScreenView::buildClipDurationPrompt() {
    auto* prompt = new Pill(this);
    m_prompt = prompt;
    m_prompt->setObjectName("clipDurationPromptView");
    auto* layout = new QVBoxLayout(m_prompt);
    layout->setContentsMargins(18, 14, 18, 14);
    QLabel* title = whiteLabel(m_prompt, 16, true);
    title->setText(tr("Highlight length"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    for (size_t i = 0; i < m_promptButtons.size(); ++i) {
        auto* button = new QPushButton(m_prompt);
        button->setObjectName(QStringLiteral("clipDurationBtn%1").arg(i + 1));
        button->setMinimumSize(96, 44);
        connect(button, &QPushButton::clicked, this, [this, i] { m_controller.setHighlightClipDuration(int(i) + 1); });
        row->addWidget(button);
        m_promptButtons[i] = button;
    }
    layout->addLayout(row);
    auto* cancel = new QPushButton(tr("Cancel"), m_prompt);
    connect(cancel, &QPushButton::clicked, &m_controller, &MainViewController::cancelHighlightPrompt);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    m_prompt->hide();

    // Answered from the keyboard as the other questions are: Escape cancels,
    // Return and Enter press the button that has the keyboard, else the
    // default length (the first button). Only while the prompt is shown: it
    // has the keyboard then, and the screen's own keys do nothing under it.
    KeyboardLayer::attach(*m_prompt);
    // Each shortcut starts disabled, and showClipDurationPrompt() turns it on only while the
    // prompt is shown. Its context restricts it to the keyboard being inside the prompt.
    const auto key = [this](const QKeySequence& keys, std::function<void()> action) {
        auto* shortcut = new QShortcut(keys, m_prompt);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setEnabled(false);
        connect(shortcut, &QShortcut::activated, this, std::move(action));
        m_promptKeys.push_back(shortcut);
    };
    key(QKeySequence(Qt::Key_Escape), [this] { m_controller.cancelHighlightPrompt(); });
    const auto answer = [this] {
        // Presses the focused button when it lies in the prompt, else the first length.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused && m_prompt->isAncestorOf(focused) ? focused : m_promptButtons[0])->click();
    };
    key(QKeySequence(Qt::Key_Return), answer);
    key(QKeySequence(Qt::Key_Enter), answer);
    // A window of the program opening over the prompt (the settings, a board
    // editor, the library) would hide it: the question goes on in its box above.
    WindowsOpening::watch(*this, [this](QWidget& opened) {
        // Nothing to carry when the prompt is hidden or already asked in a box.
        if (m_prompt->isHidden() || m_promptBox) return;
        // Once it is shown where it opens.
        QMetaObject::invokeMethod(this, [this, over = QPointer<QWidget>(&opened)] {
            if (over && !m_prompt->isHidden() && !m_promptBox && promptIsUnder(*over)) carryClipDurationIntoABox();
        }, Qt::QueuedConnection);
    });
}

// Four cases. Hiding closes any box and hides the prompt. A request to show while a box is open
// changes nothing. A first showing while another window covers the prompt asks in a box. Otherwise
// the prompt is shown and raised.
void CameraScreenView::showClipDurationPrompt(bool shown) {
    // Read before anything changes, so a repeated call from apply() does not move the keyboard
    // again or reopen a box.
    const bool wasShown = !m_prompt->isHidden();
    if (!shown) closeClipDurationBox();
    else if (m_promptBox) return;  // asked in its box, which stays until it is answered
    for (QShortcut* shortcut : m_promptKeys) shortcut->setEnabled(shown);
    if (!shown) {
        // The keyboard goes back to the screen, not to the next button along.
        QWidget* focused = focusWidget();
        const bool hadKeyboard = focused && m_prompt->isAncestorOf(focused);
        m_prompt->hide();
        keepToastsOffThePrompt();
        if (hadKeyboard) setFocus(Qt::OtherFocusReason);
        return;
    }
    const QStringList titles = m_controller.clipDurationTitles();
    for (int i = 0; i < int(m_promptButtons.size()) && i < titles.size(); ++i) m_promptButtons[size_t(i)]->setText(titles[i]);
    // Checked only on a first showing. Windows that open later are handled by the WindowsOpening
    // watch in buildClipDurationPrompt().
    if (!wasShown && promptIsCovered()) {
        // The box answers its own keys, so the prompt's shortcuts stay off.
        for (QShortcut* shortcut : m_promptKeys) shortcut->setEnabled(false);
        askClipDurationInABox(titles);
        return;
    }
    m_prompt->show();
    m_prompt->raise();
    keepToastsOffThePrompt();
    // The first length gets the keyboard only when the prompt newly appears.
    if (!wasShown) m_promptButtons[0]->setFocus(Qt::OtherFocusReason);
}

bool CameraScreenView::promptIsCovered() const {
    QWidget* own = window();
    // The windows the camera window owns stay above it: a click on it does not bring it over them.
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other == own) continue;
        bool owned = false;
        for (QWidget* w = other->parentWidget(); w && !owned; w = w->parentWidget()) owned = w->window() == own;
        if (owned && promptIsUnder(*other)) return true;
    }
    return false;
}

bool CameraScreenView::promptIsUnder(const QWidget& other) const {
    // Hidden or minimized windows, and the camera window itself, cover nothing.
    if (!other.isVisible() || other.isMinimized() || other.window() == window()) return false;
    // Brings the prompt's size up to date even while it is hidden, so the test works before it is
    // shown.
    m_prompt->adjustSize();
    // The rectangle the prompt has, or would have, centred in the screen, in global coordinates,
    // as relayout() centres it. With a 1280×800 screen and a 400×160 prompt its corner is at (440,
    // 320) in the screen. It is compared with the other window's frame, title bar included.
    const QRect prompt(mapToGlobal(QPoint((width() - m_prompt->width()) / 2, (height() - m_prompt->height()) / 2)),
                       m_prompt->size());
    return other.frameGeometry().intersects(prompt);
}

// The same steps as hiding the prompt, followed by the same question in a box.
void CameraScreenView::carryClipDurationIntoABox() {
    for (QShortcut* shortcut : m_promptKeys) shortcut->setEnabled(false);
    QWidget* focused = focusWidget();
    const bool hadKeyboard = focused && m_prompt->isAncestorOf(focused);
    m_prompt->hide();
    keepToastsOffThePrompt();
    if (hadKeyboard) setFocus(Qt::OtherFocusReason);
    askClipDurationInABox(m_controller.clipDurationTitles());
}

void CameraScreenView::askClipDurationInABox(const QStringList& titles) {
    // Parented to the camera window so that open() makes it window-modal. It deletes itself when
    // closed.
    auto* box = new QMessageBox(window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName("clipDurationPromptBox");
    box->setWindowTitle(QGuiApplication::applicationDisplayName());
    box->setText(tr("Highlight length"));
    std::vector<QAbstractButton*> lengths;
    for (int i = 0; i < int(m_promptButtons.size()) && i < titles.size(); ++i) {
        // Each length takes the accept role. Its place in `lengths` gives the duration number: the
        // third button gives 3.
        QPushButton* button = box->addButton(titles[i], QMessageBox::AcceptRole);
        button->setObjectName(QStringLiteral("clipDurationBtn%1").arg(i + 1));
        lengths.push_back(button);
    }
    QPushButton* cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    // As the prompt in the window: Escape cancels, Return gives the first length.
    box->setEscapeButton(cancel);
    if (!lengths.empty()) box->setDefaultButton(static_cast<QPushButton*>(lengths.front()));
    // Boxes closed by closeClipDurationBox() are marked and report nothing, because that call
    // already cleared m_promptBox and the question ended another way.
    connect(box, &QDialog::finished, this, [this, box, lengths] {
        if (box->property("closedUnanswered").toBool()) return;
        m_promptBox = nullptr;
        const auto chosen = std::find(lengths.begin(), lengths.end(), box->clickedButton());
        if (chosen != lengths.end()) m_controller.setHighlightClipDuration(int(chosen - lengths.begin()) + 1);
        else m_controller.cancelHighlightPrompt();  // Cancel, Escape or the close box
    });
    m_promptBox = box;
    box->open();  // window-modal: the camera screen's keys wait for the answer
    WindowKeyboard::takeAsItOpens(*box);
}

void CameraScreenView::closeClipDurationBox() {
    // The question ended another way (the recording stopped): closed unanswered.
    QPointer<QMessageBox> box = std::exchange(m_promptBox, nullptr);
    if (!box) return;
    // Set before reject(), because the finished handler reads this property when the box closes.
    box->setProperty("closedUnanswered", true);
    box->reject();
}

// A toast never covers the prompt's buttons: the window's toasts keep clear of it.
void CameraScreenView::keepToastsOffThePrompt() {
    // Registered under one fixed key. An empty rectangle, while the prompt is hidden, frees the
    // area again. Otherwise the prompt's rectangle is given in the window's coordinates.
    QWidget* host = window();
    ToastWidget::keepClear(host, QStringLiteral("clipDurationPrompt"),
                           m_prompt->isHidden() ? QRect() : QRect(m_prompt->mapTo(host, QPoint(0, 0)), m_prompt->size()));
}

// A white sheet over the whole screen that fades from opaque to clear in 200 ms and is then
// deleted. Clicks pass through it throughout.
void CameraScreenView::flash() {
    auto* white = new QWidget(this);
    white->setObjectName("flashView");
    white->setAttribute(Qt::WA_TransparentForMouseEvents);
    white->setAutoFillBackground(true);
    QPalette palette = white->palette();
    palette.setColor(QPalette::Window, Qt::white);
    white->setPalette(palette);
    white->setGeometry(rect());
    white->raise();
    white->show();
    auto* effect = new QGraphicsOpacityEffect(white);
    white->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", white);
    fade->setDuration(200);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, white, &QObject::deleteLater);
    fade->start();
}

// Reads only widget state and controller values. relayout() calls it after sizing the picture
// host.
CameraScreenLayoutInput CameraScreenView::layoutInput() const {
    CameraScreenLayoutInput in;
    in.window = size();
    // The smallest whole-pixel rectangle that contains the board's tap area.
    in.boardTapArea = m_controller.boardTapArea().toAlignedRect();
    // isHidden() rather than isVisible(): it reflects only explicit hiding. So the layout comes
    // out the same before the window is first shown.
    in.topBarShown = !m_topBar->isHidden();
    in.topBarAtBottom = m_controller.topBarAtBottom();
    in.sideBarShown = !m_sidebar->isHidden();
    for (ScreenButton* button : {m_live, m_record, m_stop, m_photo, m_audio})
        if (!button->isHidden()) in.buttonHeights.push_back(button->height());
    if (!m_zoomRow->isHidden()) {
        for (size_t i = 0; i < m_zoomButtons.size(); ++i) {
            // The hint follows the style sheet apply() set, so the selected preset counts as
            // larger.
            const QSize hint = m_zoomButtons[i]->sizeHint();
            in.presetHeights.push_back(hint.height());
            in.presetColumnWidth = std::max(in.presetColumnWidth, hint.width());
            if (m_zoomButtons[i]->property("selected").toBool()) in.selectedPreset = int(i);
        }
    }
    if (!m_liveStatus->isHidden()) in.liveStatus = m_liveStatus->sizeHint();
    // A long caption (a camera's failure) wraps at half the picture's width.
    if (const CameraPreviewView* preview = cameraPreview())
        in.cameraStatus = preview->captionSize(std::max(160, m_pictureHost->width() / 2));
    // A panel takes a rectangle only when it does not cover the whole screen. Its minimum is the
    // larger of its minimum hint and its minimum size in each dimension.
    if (m_controlsShown && m_controlsVC && !coversScreen()) {
        in.panelMinimum = m_controlsVC->minimumSizeHint().expandedTo(m_controlsVC->minimumSize());
        in.panelPreferred = m_controlsVC->sizeHint();
    }
    return in;
}

void CameraScreenView::relayout() {
    // Setting the picture host's size lays out again from its resize handler.
    if (m_relayingOut) return;
    m_relayingOut = true;
    const bool atBottom = m_controller.topBarAtBottom();
    // m_topBar is created as a BarBackground in the constructor.
    static_cast<BarBackground*>(m_topBar)->atBottom = atBottom;
    m_paused->setGeometry(rect());
    m_splash->setGeometry(rect());
    // The host first: the board finds its place on the picture in it.
    m_pictureHost->setGeometry(CameraScreenLayout::pictureHostFor(
        size(), !m_sidebar->isHidden() || !m_zoomRow->isHidden(), !m_topBar->isHidden() && atBottom));
    // Kept under every sibling, so the veil, the bars and the panels draw over the preview.
    m_pictureHost->lower();
    m_layout = layOutCameraScreen(layoutInput());
    // When the top bar is not shown the layout gives it an empty rectangle, and the bar keeps its
    // old geometry.
    m_topBar->setGeometry(m_layout.topBar.isEmpty() ? QRect(m_topBar->pos(), m_topBar->size()) : m_layout.topBar);
    m_topBar->update();
    if (!m_layout.sideBar.isEmpty()) m_sidebar->setGeometry(m_layout.sideBar);
    size_t next = 0;
    for (ScreenButton* button : {m_live, m_record, m_stop, m_photo, m_audio}) {
        // Buttons beyond the tops the placement gave are left where they are. The others are
        // centred in the side bar's width.
        if (button->isHidden() || next >= m_layout.sidebar.buttonTops.size()) continue;
        button->move((m_sidebar->width() - button->width()) / 2, m_layout.sidebar.buttonTops[next++]);
    }
    for (size_t i = 0; i < m_layout.sidebar.presetShown.size() && i < m_zoomButtons.size(); ++i)
        m_zoomButtons[i]->setVisible(m_layout.sidebar.presetShown[i]);
    if (!m_zoomRow->isHidden()) m_zoomRow->setGeometry(m_layout.zoomColumn);
    if (!m_layout.liveStatus.isEmpty()) m_liveStatus->setGeometry(m_layout.liveStatus);
    // The caption's rectangle is in the screen's coordinates. It is mapped into the preview's
    // before being set.
    if (CameraPreviewView* preview = cameraPreview(); preview && !m_layout.cameraStatus.isEmpty())
        preview->setCaptionGeometry(QRect(preview->mapFrom(this, m_layout.cameraStatus.topLeft()),
                                          m_layout.cameraStatus.size()));
    m_prompt->adjustSize();
    // Centred in the screen, the same place promptIsUnder() tests.
    m_prompt->move((width() - m_prompt->width()) / 2, (height() - m_prompt->height()) / 2);
    keepToastsOffThePrompt();
    // A panel that covers the screen takes the whole rectangle. It is stacked above the side bar
    // and the zoom column.
    if (coversScreen()) {
        m_controlsContainer->setGeometry(rect());
        // Over the camera's own controls, but under whatever opens over the
        // screen later (the welcome, the dimming, the prompts): those stay on top.
        m_sidebar->stackUnder(m_controlsContainer);
        m_zoomRow->stackUnder(m_controlsContainer);
        // Clicks outside the controls' own area reach the picture below.
        if (m_controlsClickArea.isEmpty()) m_controlsContainer->clearMask();
        else m_controlsContainer->setMask(m_controlsClickArea);
    } else {
        m_controlsContainer->clearMask();
        if (!m_layout.panel.isEmpty()) m_controlsContainer->setGeometry(m_layout.panel);
    }
    m_relayingOut = false;
}

CameraPreviewView* CameraScreenView::cameraPreview() const {
    // Only a direct child of the host counts as the preview.
    return m_pictureHost->findChild<CameraPreviewView*>(QString(), Qt::FindDirectChildrenOnly);
}

bool CameraScreenView::coversScreen() const {
    // True only while controls are shown and the controller reports its white-label interface
    // shown.
    return m_controlsShown && m_controller.whiteLabelUserInterfaceIsShown();
}

// Replaces any controls shown before. A null screen only removes them. The click area is reset for
// the new controls.
void CameraScreenView::addControlsToContainerView(QWidget* screen) {
    removeCurrentControls();
    if (!screen) return;
    screen->setParent(m_controlsContainer);
    m_controlsContainer->layout()->addWidget(screen);
    screen->show();
    m_controlsClickArea = QRegion();
    m_controlsVC = screen;
    m_controlsShown = true;
    m_controlsContainer->show();
    // The new panel's size hints now feed the layout.
    relayout();
}

void CameraScreenView::setControlsClickArea(const QRegion& area) {
    // An unchanged area skips the relayout.
    if (m_controlsClickArea == area) return;
    m_controlsClickArea = area;
    relayout();
}

// The controls are hidden, not deleted. The next addControlsToContainerView() replaces them.
void CameraScreenView::removeCurrentControls() {
    if (!m_controlsShown) return;
    // The screen stays the container's child (and the last one shown) until replaced.
    if (m_controlsVC) {
        m_controlsContainer->layout()->removeWidget(m_controlsVC);
        m_controlsVC->hide();
    }
    m_controlsShown = false;
    m_controlsContainer->hide();
}

void CameraScreenView::fadeOutSplash() {
    // Does nothing when there is no splash.
    if (!m_splash) return;
    auto* effect = new QGraphicsOpacityEffect(m_splash);
    m_splash->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", m_splash);
    fade->setDuration(kSplashFadeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // The splash is hidden, not deleted, and the controller is told only once the fade has
    // finished.
    connect(fade, &QPropertyAnimation::finished, this, [this] {
        m_splash->hide();
        m_controller.splashRemoved();
    });
    fade->start();
}

// A snapshot of the screen as it is now is laid over everything and fades out over `milliseconds`,
// so the changes beneath appear to dissolve in. While the screen is not visible there is nothing
// to snapshot, and the change shows at once.
void CameraScreenView::crossDissolve(int milliseconds) {
    if (!isVisible()) return;
    auto* snapshot = new QLabel(this);
    snapshot->setObjectName("crossDissolve");
    snapshot->setAttribute(Qt::WA_TransparentForMouseEvents);
    snapshot->setPixmap(grab());
    snapshot->setGeometry(rect());
    snapshot->raise();
    snapshot->show();
    auto* effect = new QGraphicsOpacityEffect(snapshot);
    snapshot->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", snapshot);
    fade->setDuration(milliseconds);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, snapshot, &QObject::deleteLater);
    fade->start();
}

void CameraScreenView::resizeEvent(QResizeEvent*) {
    relayout();
}

void CameraScreenView::paintEvent(QPaintEvent*) {
    // Behind the camera picture, seen until its first frame.
    QPainter p(this);
    // A plain dark fill, drawn over the whole widget as WA_OpaquePaintEvent requires.
    p.fillRect(rect(), QColor(8, 10, 16));
}
