// The board editor's logo file dialog, the program's own (a loop of its own),
// ended every way a user ends it: the keyboard comes back to the board editor,
// where Return is Done and R records nothing. Real windows, real keys and
// clicks on an X server (CTest: without a window manager and under openbox).
#include "WaitingWindowsFixture.h"

#include "support/RealInput.h"

#include <QAction>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <memory>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace {
// How the user ends the dialog, and what the editor then shows over itself.
struct FileDialogEnding {
    const char* name;
    const char* button;  // the logo's button, whose menu opens the dialog
    const char* action;  // the menu's entry clicked
    bool picksTheFile;   // the file is chosen before the dialog ends
    std::function<void(QFileDialog&)> end;  // by a real key or click
    bool cropFollows;    // a picked photo opens the crop, answered with Return
};
void PrintTo(const FileDialogEnding& e, std::ostream* out) { *out << e.name; }

void clickButton(QFileDialog& dialog, QDialogButtonBox::StandardButton which) {
    auto* box = dialog.findChild<QDialogButtonBox*>();
    QPushButton* button = box ? box->button(which) : nullptr;
    if (!button) {
        ADD_FAILURE() << "the file dialog has no such button";
        return;
    }
    EXPECT_TRUE(RealInput::click(button->mapToGlobal(button->rect().center())));
}

// The file's name typed, and Return pressed while the name's completion is up
// and has the keyboard: the dialog closes under it.
void typeThenReturnOnTheCompletion(QFileDialog& dialog) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QWidget* popup = name && name->completer() ? name->completer()->popup() : nullptr;
    if (!popup) {
        ADD_FAILURE() << "the file dialog's name has no completion";
        return;
    }
    EXPECT_TRUE(RealInput::xdotool({QStringLiteral("type"), dialog.property("file").toString()}));
    EXPECT_TRUE(QTest::qWaitFor(
        [popup] { return popup->isVisible() && QGuiApplication::focusWindow() == popup->windowHandle(); }, WindowActivation::kWaitMs))
        << "the completion did not come up with the keyboard";
    EXPECT_TRUE(RealInput::key("Return"));
}

const FileDialogEnding kEndings[] = {
    {"OpenClicked", "awayLogoChange", "awayLogoDocuments", true, [](QFileDialog& d) { clickButton(d, QDialogButtonBox::Open); }, false},
    {"ReturnOnTheName", "awayLogoChange", "awayLogoDocuments", true, [](QFileDialog&) { EXPECT_TRUE(RealInput::key("Return")); }, false},
    // Typed: the name's completion pops up under it as the user types.
    {"TypedThenReturn", "awayLogoChange", "awayLogoDocuments", false,
     [](QFileDialog& d) {
         EXPECT_TRUE(RealInput::xdotool({QStringLiteral("type"), d.property("file").toString()}));
         EXPECT_TRUE(RealInput::key("Return"));
     },
     false},
    {"TypedThenReturnOnTheCompletion", "awayLogoChange", "awayLogoDocuments", false, typeThenReturnOnTheCompletion, false},
    {"PhotoTypedThenReturnOnTheCompletion", "homeLogoChange", "homeLogoPhotos", false, typeThenReturnOnTheCompletion, true},
    {"CancelClicked", "awayLogoChange", "awayLogoDocuments", false, [](QFileDialog& d) { clickButton(d, QDialogButtonBox::Cancel); },
     false},
    {"Escape", "awayLogoChange", "awayLogoDocuments", false, [](QFileDialog&) { EXPECT_TRUE(RealInput::key("Escape")); }, false},
    {"PhotoOpenedThenCropped", "homeLogoChange", "homeLogoPhotos", true, [](QFileDialog& d) { clickButton(d, QDialogButtonBox::Open); },
     true},
};

class FileDialogClosing : public WaitingWindows, public ::testing::WithParamInterface<FileDialogEnding> {
protected:
    // As the user: once the logo button's menu is up, a click on `entry`; once
    // the file dialog is up with the keyboard, `file` named (if so) and the
    // dialog ended. Run from inside the menu's and the dialog's own loops.
    // Bounded against a window that never comes: then it is closed so the
    // test goes on.
    bool m_ended = false;  // the user ended the dialog
    void chooseAndEndTheDialog(QAction* entry, const QString& file) {
        auto* poll = new QTimer(window.get());
        auto bound = std::make_shared<QElapsedTimer>();
        bound->start();
        auto entryClicked = std::make_shared<bool>(false);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, bound, entryClicked, entry, file] {
            auto* menu = qobject_cast<QMenu*>(shownWindowOf("QMenu"));
            auto* dialog = qobject_cast<QFileDialog*>(shownWindowOf("QFileDialog"));
            if (!*entryClicked && menu && entry && menu->actionGeometry(entry).isValid()) {
                *entryClicked = true;
                EXPECT_TRUE(RealInput::click(menu->mapToGlobal(menu->actionGeometry(entry).center())));
            } else if (dialog && hasTheKeyboard(dialog)) {
                // The name as typed (the typing itself is not what is tested).
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (GetParam().picksTheFile && name) name->setText(file);
                dialog->setProperty("file", file);
                poll->stop();
                poll->deleteLater();
                m_ended = true;
                GetParam().end(*dialog);
            } else if (bound->elapsed() > 2 * kWaitMs) {
                ADD_FAILURE() << "the menu or the file dialog did not come up with the keyboard";
                poll->stop();
                poll->deleteLater();
                m_ended = true;
                if (dialog) dialog->reject();
                if (menu) menu->close();
            }
        });
        poll->start(20);
    }
};
}  // namespace

TEST_P(FileDialogClosing, GivesTheKeyboardBackToTheBoardEditor) {
    if (!RealInput::available()) GTEST_SKIP() << "needs an X server; CTest runs this under Xvfb";
    const FileDialogEnding& ending = GetParam();
    const QString file = QDir(dir.path()).filePath("logo.png");
    QImage picture(200, 120, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    ASSERT_TRUE(picture.save(file));

    QPointer<EditScoreboardWidget> editor = openEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheKeyboard(editor); }, kWaitMs));
    auto* entry = editor->findChild<QAction*>(QString::fromLatin1(ending.action));
    ASSERT_TRUE(entry);
    auto* button = editor->findChild<QPushButton*>(QString::fromLatin1(ending.button));
    ASSERT_TRUE(button);
    editor->findChild<QScrollArea*>()->ensureWidgetVisible(button);
    chooseAndEndTheDialog(entry, file);
    ASSERT_TRUE(RealInput::click(button->mapToGlobal(button->rect().center())));
    // The menu's and the dialog's loops have returned by the time this looks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_ended && !shownWindowOf("QFileDialog") && !shownWindowOf("QMenu"); },
                                3 * kWaitMs))
        << "the file dialog did not end";

    if (ending.cropFollows) {
        QPointer<QWidget> crop;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                crop = shownWindowOf("LogoCropWidget");
                return hasTheKeyboard(crop);
            },
            kWaitMs))
            << "the crop did not come up with the keyboard";
        ASSERT_TRUE(RealInput::key("Return"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !crop || !crop->isVisible(); }, kWaitMs));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasTheKeyboard(editor); }, kWaitMs))
        << ending.name << ": the keyboard is not on the board editor; X sends it to " << RealInput::focusedWindow()
        << " (editor " << editor->winId() << ", camera window " << window->winId() << ")";
    const int before = reach();
    ASSERT_TRUE(RealInput::key("r"));
    ASSERT_TRUE(RealInput::key("Return"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.calls.contains(QStringLiteral("done")); }, kWaitMs))
        << "Return was not the editor's Done: " << client.calls.join(", ").toStdString();
    scheduler.advance(0.5);  // a recording's delayed start
    EXPECT_EQ(reach(), before) << "R acted on the camera screen with the board editor open";
}

INSTANTIATE_TEST_SUITE_P(Windows, FileDialogClosing, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<FileDialogEnding>& info) {
                             return std::string(info.param.name);
                         });
