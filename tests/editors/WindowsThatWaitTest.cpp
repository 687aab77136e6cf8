// A window that waits for an answer, over the real camera window and the real
// board editor: behind it the camera screen takes no keys, clicks or taps
// (only the quit passes); it takes the keyboard as it opens and gives it back
// to the window that had it as it closes. Each window is opened the way the
// program opens it. The keyboard cases need a real X11 display (see
// CMakeLists.txt: without a window manager and under openbox).
#include "main_screen/CameraKeysFixture.h"

#include "app/ImageStore.h"
#include "editors/EditScoreboardWidget.h"
#include "editors/EditorsHost.h"
#include "platform/UnblockedModality.h"
#include "remote/ConnectToRemoteView.h"
#include "remote/ConnectToRemoteViewController.h"
#include "remote/ConnectToRemoteWindowPresenter.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace {
struct EditorAnswersClient final : BoardEditorClient {
    QStringList calls;
    void boardEditorDidSelectDone(bool, bool) override { calls << QStringLiteral("done"); }
    void boardEditorStyleDidChange() override { calls << QStringLiteral("style"); }
    void boardEditorDidSelectCancel() override { calls << QStringLiteral("cancel"); }
};

QWidget* shownWindowOf(const char* className) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(className)) return w;
    return nullptr;
}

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
    // Waits (bounded) until `w` is the window with the keyboard.
    static ::testing::AssertionResult getsTheKeyboard(const QWidget* w) {
        if (QTest::qWaitFor([w] { return isFocusWindow(w); }, kWaitMs)) return ::testing::AssertionSuccess();
        const QWindow* focused = QGuiApplication::focusWindow();
        return ::testing::AssertionFailure() << "the keyboard is on "
                                             << (focused ? focused->title().toStdString() : std::string("no window"));
    }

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
    bool escapeCloses;  // else its close box
    // Opens it; it may not return until it closes (a loop of its own).
    std::function<void(WaitingWindows&)> open;
    std::function<QWidget*()> find;
};
void PrintTo(const WaitingWindow& w, std::ostream* out) { *out << w.name; }

const WaitingWindow kWaitingWindows[] = {
    {"ConnectToRemoteList", false, false,
     [](WaitingWindows& f) { ConnectToRemoteWindowPresenter(f.view).presentDeviceList(f.remoteList); },
     [] { return shownWindowOf("ConnectToRemoteView"); }},
    {"LibraryQuestion", false, true,
     [](WaitingWindows& f) {
         // As the library asks: a question from a widget inside its window, over the camera screen.
         f.library = std::make_unique<QWidget>(f.view, Qt::Window);
         auto* grid = new QWidget(f.library.get());
         f.library->resize(400, 300);
         f.library->show();
         if (!WaitingWindows::activate(f.library.get())) ADD_FAILURE() << "the library did not become active";
         auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Delete"),
                                     QStringLiteral("Move this item to the trash?"), QMessageBox::Cancel, grid);
         box->setAttribute(Qt::WA_DeleteOnClose);
         box->open();
     },
     [] { return shownWindowOf("QMessageBox"); }},
    {"LogoCrop", true, true, [](WaitingWindows& f) { f.clickInEditor(QStringLiteral("homeLogoCamera")); },
     [] { return shownWindowOf("LogoCropWidget"); }},
    {"DocumentBrowser", true, true,
     [](WaitingWindows& f) {
         // The editor's "Document Browser" with Qt's own dialog, application-modal as its
         // exec() opens it, without the loop of its own that would hold the test's.
         auto* dialog = new QFileDialog(f.host->editor(), QStringLiteral("Choose a Picture"), f.dir.path());
         dialog->setAttribute(Qt::WA_DeleteOnClose);
         dialog->setWindowModality(Qt::ApplicationModal);
         dialog->show();
     },
     [] { return shownWindowOf("QFileDialog"); }},
};

class HeldBehindAWaitingWindow : public WaitingWindows, public ::testing::WithParamInterface<WaitingWindow> {
protected:
    // Opens the case's window over its opener, which has the keyboard; the window once shown.
    QWidget* openWaitingWindow() {
        const WaitingWindow& kind = GetParam();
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
};
}  // namespace

TEST_P(HeldBehindAWaitingWindow, TheCameraScreenTakesNoInputButTheQuit) {
    QPointer<QWidget> waiting = openWaitingWindow();
    ASSERT_TRUE(waiting) << "the window did not open";
    // The user goes back to the camera window and works it.
    ASSERT_TRUE(activate(window.get()));
    const QPoint picture = view->mapTo(window.get(), QPoint(view->width() / 3, view->height() / 3));
    int before = reach();
    for (const CameraKey& key : cameraKeys()) {
        if (key.key == Qt::Key_Space || key.key == Qt::Key_S) continue;  // on a recording, below
        typeIntoFocusWindow(key.key, key.modifiers);
        scheduler.advance(0.5);
        EXPECT_EQ(reach(), before) << key.name << " acted behind " << GetParam().name;
    }
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, picture);  // a long press: the focus lock
    EXPECT_EQ(reach(), before) << "a right-click on the picture acted behind " << GetParam().name;
    startRecordingNow();
    ASSERT_TRUE(controller->videoRecordingIsActive());
    before = reach();
    typeIntoFocusWindow(Qt::Key_Space);
    typeIntoFocusWindow(Qt::Key_S);
    scheduler.advance(0.5);
    EXPECT_EQ(reach(), before) << "Space or S acted on the recording behind " << GetParam().name;
    EXPECT_TRUE(controller->videoRecordingIsActive());

    typeIntoFocusWindow(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quitRequests, 1) << "Ctrl+Q did not pass";
    EXPECT_TRUE(waiting && waiting->isVisible());

    waiting->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !waiting || !waiting->isVisible(); }, kWaitMs));
    if (library) library->close();
    if (EditScoreboardWidget* editor = host->editor()) editor->close();
    ASSERT_TRUE(activate(window.get()));
    before = reach();
    typeIntoFocusWindow(Qt::Key_Space);
    scheduler.advance(0.5);
    EXPECT_GT(reach(), before) << "the camera screen did not take its keys again";
}

TEST_P(HeldBehindAWaitingWindow, TakesTheKeyboardAndGivesItBackToItsOpener) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a real X11 display";
    QPointer<QWidget> waiting = openWaitingWindow();
    ASSERT_TRUE(waiting) << "the window did not open";
    QWidget* opener = GetParam().fromTheEditor ? static_cast<QWidget*>(host->editor()) : window.get();
    if (library) opener = library.get();
    if (GetParam().escapeCloses) typeIntoFocusWindow(Qt::Key_Escape);
    else waiting->windowHandle()->close();  // as its close box
    ASSERT_TRUE(QTest::qWaitFor([&] { return !waiting || !waiting->isVisible(); }, kWaitMs)) << "it did not close";
    EXPECT_TRUE(getsTheKeyboard(opener)) << GetParam().name << " did not give the keyboard back";
    if (GetParam().fromTheEditor) {
        // The editor has it again: Return is its Done.
        typeIntoFocusWindow(Qt::Key_Return);
        EXPECT_TRUE(client.calls.contains(QStringLiteral("done"))) << client.calls.join(", ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, HeldBehindAWaitingWindow, ::testing::ValuesIn(kWaitingWindows),
                         [](const ::testing::TestParamInfo<WaitingWindow>& info) { return std::string(info.param.name); });

namespace {
// A board editor's sub-window, opened from its row of the editor.
struct SubEditorKind {
    const char* name;
    const char* row;  // the editor's button that opens it
};
void PrintTo(const SubEditorKind& kind, std::ostream* out) { *out << kind.name; }

class SubEditorClosing : public WaitingWindows, public ::testing::WithParamInterface<SubEditorKind> {};
}  // namespace

// The keyboard comes back to the board editor, not the camera window, when a
// sub-window of it closes: Return is then the editor's Done, and R does not
// start a recording behind it.
TEST_P(SubEditorClosing, GivesTheKeyboardBackToTheBoardEditor) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a real X11 display";
    EditScoreboardWidget* editor = openEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(getsTheKeyboard(editor));
    clickInEditor(QString::fromLatin1(GetParam().row));
    QPointer<QWidget> sub = host->subEditor();
    ASSERT_TRUE(sub && sub->isVisible());
    ASSERT_TRUE(getsTheKeyboard(sub));
    sub->windowHandle()->close();  // its close box
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sub || !sub->isVisible(); }, kWaitMs));
    EXPECT_TRUE(getsTheKeyboard(editor)) << GetParam().name << " gave the keyboard to another window";
    const int before = reach();
    typeIntoFocusWindow(Qt::Key_R);
    scheduler.advance(0.5);
    EXPECT_EQ(reach(), before) << "R acted on the camera screen with the editor open";
    typeIntoFocusWindow(Qt::Key_Return);
    EXPECT_TRUE(client.calls.contains(QStringLiteral("done"))) << client.calls.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, SubEditorClosing,
                         ::testing::Values(SubEditorKind{"StyleList", "style"},
                                           SubEditorKind{"TeamNames", "subEditor3"}),
                         [](const ::testing::TestParamInfo<SubEditorKind>& info) { return std::string(info.param.name); });
