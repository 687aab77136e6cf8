#pragma once
// The real camera window and the real board editor with the program's
// UnblockedModality, for the tests of the windows that wait for an answer
// over them and of where the keyboard goes as those windows come and go.
#include "main_screen/CameraKeysFixture.h"

#include "app/ImageStore.h"
#include "editors/EditScoreboardWidget.h"
#include "editors/EditorsHost.h"
#include "platform/UnblockedModality.h"
#include "platform/QtAlertPresenter.h"
#include "remote/ConnectToRemoteView.h"
#include "remote/ConnectToRemoteViewController.h"
#include "remote/ConnectToRemoteWindowPresenter.h"
#include "support/RealInput.h"
#include "support/WindowFrameOnScreen.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QScrollArea>
#include <QWindow>
#include <functional>
#include <optional>
#include <memory>
#include <ostream>
#include <vector>
#include <string>

struct EditorAnswersClient final : BoardEditorClient {
    QStringList calls;
    void boardEditorDidSelectDone(bool, bool) override { calls << QStringLiteral("done"); }
    void boardEditorStyleDidChange() override { calls << QStringLiteral("style"); }
    void boardEditorDidSelectCancel() override { calls << QStringLiteral("cancel"); }
};

inline QWidget* shownWindowOf(const char* className) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(className)) return w;
    return nullptr;
}

// Whether the global `point` lies on a shown window other than `window` (frames included).
inline bool coveredByAnother(QPoint point, const QWidget& window) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &window && w->isVisible() && w->frameGeometry().contains(point)) return true;
    return false;
}

// A point of `area` (global) that only `window` shows, of those that cut it into `steps` each way.
inline std::optional<QPoint> pointOnlyOn(const QWidget& window, const QRect& area, int steps = 8) {
    for (int y = 1; y < steps; ++y)
        for (int x = 1; x < steps; ++x) {
            const QPoint point(area.left() + area.width() * x / steps, area.top() + area.height() * y / steps);
            if (!coveredByAnother(point, window)) return point;
        }
    return std::nullopt;
}

struct WaitingWindow;

struct WaitingWindows : CameraWindowScreen {
    UnblockedModality modality{*window};
    ImageStore images{QDir(dir.path()).filePath("Documents")};
    EditorAnswersClient client;
    std::unique_ptr<EditorsHost> host;
    ConnectToRemoteViewController remoteList;
    std::unique_ptr<QWidget> library;

    WaitingWindows() {
        EditorsHost::Dependencies dependencies{sb, settings, center, images, scheduler, {}};
        dependencies.cameraPicture = [] {
            QImage picture(640, 360, QImage::Format_RGB32);
            picture.fill(QColor(40, 110, 60));
            return picture;
        };
        host = std::make_unique<EditorsHost>(std::move(dependencies));
        host->setCameraScreen(view);
    }
    ~WaitingWindows() override {
        // One with a loop of its own returns once closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != window.get()) w->close();
        host->closeEditor();
        host.reset();
    }

    static bool isFocusWindow(const QWidget* w) {
        return w && w->windowHandle() && QGuiApplication::focusWindow() == w->windowHandle();
    }
    // `w` has the keyboard, as the program and the X server both say.
    static bool hasTheKeyboard(const QWidget* w) {
        return w && w->isVisible() && isFocusWindow(w) && RealInput::focusedWindow() == w->winId();
    }
    static std::string keyboardIsOn() {
        const QWindow* focused = QGuiApplication::focusWindow();
        return "the keyboard is on " + (focused ? focused->title().toStdString() : std::string("no window")) +
               " (X: " + std::to_string(RealInput::focusedWindow()) + ")";
    }
    // A real key (its X name) acts on the camera screen: bounded wait, the screen's delayed steps run.
    bool keyReachesTheCameraScreen(const QString& key) {
        const int before = reach();
        return RealInput::key(key) && QTest::qWaitFor(
                                          [&] {
                                              scheduler.advance(0.1);
                                              return reach() > before;
                                          },
                                          kWaitMs);
    }
    // Waits (bounded) until `w` is the window with the keyboard, as the
    // program and the X server have it once all they passed it through is heard.
    static ::testing::AssertionResult getsTheKeyboard(const QWidget* w) {
        if (QTest::qWaitFor([w] { return WindowActivation::hasSettledOn(w); }, kWaitMs)) return ::testing::AssertionSuccess();
        const QWindow* focused = QGuiApplication::focusWindow();
        return ::testing::AssertionFailure() << "the keyboard is on "
                                             << (focused ? focused->title().toStdString() : std::string("no window"));
    }

    // Opens `kind` over its opener, which has the keyboard; the window once shown.
    QWidget* openWaitingWindow(const WaitingWindow& kind);

    EditScoreboardWidget* openEditor() {
        sb.setStyle(SBStyle::Logoboard);
        host->openEditor(QRectF(100, 100, 400, 100), false, client);
        EditScoreboardWidget* editor = host->editor();
        if (editor) editor->findChild<QScrollArea*>()->setFocus();
        return editor;
    }
    void clickInEditor(const QString& name) {
        if (auto* button = host->editor()->findChild<QPushButton*>(name)) button->click();
        else ADD_FAILURE() << "no " << name.toStdString() << " in the board editor";
    }
    // Keys typed where the keyboard sends them: into the window that has it.
    static void typeIntoFocusWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWindow* focused = QGuiApplication::focusWindow();
        ASSERT_NE(focused, nullptr) << "the keyboard is on no window";
        QTest::keyClick(focused, key, modifiers);
    }
};

// One of the program's windows that wait for an answer, and how the program opens it.
struct WaitingWindow {
    const char* name;
    bool fromTheEditor;  // opened over the board editor, else over the camera window
    bool escapeCloses;   // else its close box
    // Opens it; it may not return until it closes (a loop of its own).
    std::function<void(WaitingWindows&)> open;
    std::function<QWidget*()> find;
    // Its button that answers it leaving everything as it was.
    std::function<QAbstractButton*(QWidget& shown)> leave;
};
inline void PrintTo(const WaitingWindow& w, std::ostream* out) { *out << w.name; }

inline QAbstractButton* messageEscape(QWidget& shown) {
    auto* box = qobject_cast<QMessageBox*>(&shown);
    if (!box) return nullptr;
    if (box->escapeButton()) return box->escapeButton();
    // One made of standard buttons: the one Escape presses.
    return box->button(QMessageBox::Cancel) ? box->button(QMessageBox::Cancel) : box->button(QMessageBox::Ok);
}

// As the library opens it: its own window over the camera screen, with the keyboard.
inline QWidget* openLibrary(WaitingWindows& f) {
    f.library = std::make_unique<QWidget>(f.view, Qt::Window);
    f.library->setWindowTitle(QStringLiteral("Media Library"));
    f.library->resize(400, 300);
    f.library->show();
    if (!WaitingWindows::activate(f.library.get())) ADD_FAILURE() << "the library did not become active";
    return f.library.get();
}

inline const std::vector<WaitingWindow>& waitingWindows() {
    static const std::vector<WaitingWindow> windows = {
        {"ConnectToRemoteList", false, false,
         [](WaitingWindows& f) { ConnectToRemoteWindowPresenter(f.view).presentDeviceList(f.remoteList); },
         [] { return shownWindowOf("ConnectToRemoteView"); },
         [](QWidget& shown) -> QAbstractButton* {
             for (QAbstractButton* button : shown.findChildren<QAbstractButton*>())
                 if (button->isVisible() && button->text() == ConnectToRemoteViewController::cancelTitle()) return button;
             return nullptr;
         }},
        {"StopRecordingQuestion", false, true,
         [](WaitingWindows&) {
             // The program's own question over the camera window.
             AlertRequest request;
             request.title = QStringLiteral("Stop Recording?");
             request.buttons.push_back({QStringLiteral("YES"), AlertButtonStyle::Default, [] {}});
             request.buttons.push_back({QStringLiteral("No"), AlertButtonStyle::Cancel, [] {}});
             QtAlertPresenter::shared().presentAlert(std::move(request));
         },
         [] { return shownWindowOf("QMessageBox"); }, messageEscape},
        {"LibraryTrashQuestion", false, true,
         [](WaitingWindows& f) {
             // As the library asks: from a widget inside its window.
             auto* grid = new QWidget(openLibrary(f));
             auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Delete"),
                                         QStringLiteral("Move this item to the trash?"), QMessageBox::Cancel, grid);
             box->setAttribute(Qt::WA_DeleteOnClose);
             box->open();
         },
         [] { return shownWindowOf("QMessageBox"); }, messageEscape},
        {"LibraryShowInFolder", false, true,
         [](WaitingWindows& f) {
             // As the library says a folder could not be shown: over its window.
             auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Show in folder"),
                                         QStringLiteral("No file manager could show the folder."), QMessageBox::Ok,
                                         openLibrary(f));
             box->setAttribute(Qt::WA_DeleteOnClose);
             box->open();
         },
         [] { return shownWindowOf("QMessageBox"); }, messageEscape},
        {"LogoCrop", true, true, [](WaitingWindows& f) { f.clickInEditor(QStringLiteral("homeLogoCamera")); },
         [] { return shownWindowOf("LogoCropWidget"); },
         [](QWidget& shown) -> QAbstractButton* { return shown.findChild<QAbstractButton*>(QStringLiteral("cropCancel")); }},
        {"DocumentBrowser", true, true,
         [](WaitingWindows& f) {
             // The editor's "Document Browser" with Qt's own dialog, application-modal as its
             // exec() opens it, without the loop of its own that would hold the test's.
             auto* dialog = new QFileDialog(f.host->editor(), QStringLiteral("Choose a Picture"), f.dir.path());
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->setWindowModality(Qt::ApplicationModal);
             dialog->show();
         },
         [] { return shownWindowOf("QFileDialog"); },
         [](QWidget& shown) -> QAbstractButton* {
             auto* buttons = shown.findChild<QDialogButtonBox*>();
             return buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
         }},
    };
    return windows;
}

inline QWidget* WaitingWindows::openWaitingWindow(const WaitingWindow& kind) {
    QWidget* opener = window.get();
    if (kind.fromTheEditor) {
        opener = openEditor();
        if (!opener) return nullptr;
    }
    if (!activate(opener)) return nullptr;
    QTimer::singleShot(0, [this, &kind] { kind.open(*this); });
    QWidget* shown = nullptr;
    if (!QTest::qWaitFor([&] { return (shown = kind.find()) != nullptr; }, kWaitMs)) return nullptr;
    // It takes the keyboard as it opens.
    EXPECT_TRUE(getsTheKeyboard(shown)) << kind.name << " did not take the keyboard as it opened";
    return shown;
}
