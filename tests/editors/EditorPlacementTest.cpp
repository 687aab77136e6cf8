#include "BoardLocationNames.h"
#include "ScreenWithPanel.h"

#include "app/AppLookScope.h"
#include "editors/EditScoreboardSections.h"
#include "main_screen/ScreenButton.h"
#include "support/OffscreenScreens.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace {
// The screens of the child's desktop: a small netbook panel, a 720-line screen and a full-HD monitor.
const OffscreenScreens::Screen kSmall{QStringLiteral("small"), QRect(0, 0, 1024, 600)};
const OffscreenScreens::Screen kFullHd{QStringLiteral("full-hd"), QRect(1024, 0, 1920, 1080)};
const OffscreenScreens::Screen kHd{QStringLiteral("hd"), QRect(2944, 0, 1280, 720)};

QScreen* screenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name) return screen;
    return nullptr;
}

QRect global(const QWidget& window) { return window.frameGeometry(); }

// The desktop of one screen as the user sees it: the camera window, the board (outlined
// in red; it is drawn into the video, not here), the editor and its sub-editor.
void keepDesktop(const QString& name, const QScreen& screen, const std::vector<QWidget*>& windows,
                 const QRect& board) {
    const QString dir = qEnvironmentVariable("VARDLO_RENDER_DIR");
    if (dir.isEmpty()) return;
    QImage desktop(screen.geometry().size(), QImage::Format_RGB32);
    desktop.fill(QColor(60, 60, 70));
    QPainter p(&desktop);
    p.translate(-screen.geometry().topLeft());
    for (QWidget* window : windows) {
        if (window) p.drawImage(window->geometry().topLeft(), window->grab().toImage());
    }
    p.setPen(QPen(Qt::red, 3));
    p.drawRect(board);
    p.end();
    desktop.save(QDir(dir).filePath(name + ".png"));
}

using board_location_names::kLocations;

struct EditorOnScreen : ScreenWithPanel {
    void TestBody() override {}
};
}  // namespace

// Runs in a child started by the test below, on an offscreen desktop of three screens.
TEST(BoardEditorOnTwoScreens, OpensWithItsSubEditorInsideTheScreenOfTheCameraWindow) {
    struct ScreenCase {
        const OffscreenScreens::Screen& screen;
        bool roomBesideTheBoard;  // the editor can open without covering the board
    };
    const ScreenCase screens[] = {{kSmall, false}, {kHd, false}, {kFullHd, true}};
    // A wide board and a narrow one.
    const std::pair<SBStyle, const char*> styles[] = {{SBStyle::Flipboard, "flipboard"}, {SBStyle::Logoboard, "logoboard"}};
    AppLookScope look;
    for (const ScreenCase& s : screens) {
        QScreen* screen = screenNamed(s.screen.name);
        if (!screen) GTEST_SKIP() << "needs the screen " << s.screen.name.toStdString();
        const QRect available = screen->availableGeometry();
        // Each board location with each style.
        for (int run = 0; run < 12; ++run) {
            const auto& [style, styleName] = styles[run / 6];
            const int location = run % 6;
            const QString name = QStringLiteral("editor-%1-%2-%3")
                                     .arg(s.screen.name, QLatin1String(styleName), QLatin1String(kLocations[location]));
            SCOPED_TRACE(name.toStdString());
            EditorOnScreen f;
            // The camera window as the program opens it: 1280×720, at most the screen.
            f.open(style, BoardPanel::None, static_cast<ScoreboardLocation>(location),
                   QSize(1280, 720).boundedTo(available.size()));
            f.view->setScreen(screen);
            f.view->move(available.topLeft());
            f.view->show();
            QCoreApplication::processEvents();
            const QRectF area = f.controller->boardArea();
            ASSERT_FALSE(area.isEmpty());
            const QRect board(f.view->mapToGlobal(area.toAlignedRect().topLeft()), area.toAlignedRect().size());

            f.controller->showEditScoreboardSettings();
            QWidget* editor = f.host.editor();
            ASSERT_NE(editor, nullptr);
            QCoreApplication::processEvents();
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->screen(), screen);
            EXPECT_TRUE(available.contains(global(*editor))) << "editor at " << global(*editor).x() << ","
                                                             << global(*editor).y() << " size "
                                                             << editor->width() << "x" << editor->height();
            if (s.roomBesideTheBoard) {
                EXPECT_FALSE(global(*editor).intersects(board)) << "the editor covers the board";
                // Free screen beside the camera window before its record, stop and photo buttons.
                const QRect controls(f.view->sideBar()->mapToGlobal(QPoint(0, 0)), f.view->sideBar()->size());
                EXPECT_FALSE(global(*editor).intersects(controls))
                    << "the editor covers the camera's controls at " << global(*editor).x() << ","
                    << global(*editor).y();
            }

            // Recording goes on while the board is edited: record and stop stay in reach.
            const auto expectRecordingInReach = [&](const QWidget& window, const char* which) {
                for (const QWidget* button : {static_cast<const QWidget*>(f.view->startResumeButton()),
                                              static_cast<const QWidget*>(f.view->stopButton())}) {
                    const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
                    EXPECT_FALSE(global(window).intersects(shown))
                        << which << " at " << global(window).x() << "," << global(window).y() << " size "
                        << global(window).width() << "x" << global(window).height() << " covers "
                        << button->objectName().toStdString() << " at " << shown.x() << "," << shown.y();
                }
            };
            expectRecordingInReach(*editor, "the board editor");

            auto* positionRow = editor->findChild<QPushButton*>(
                QStringLiteral("subEditor%1").arg(static_cast<int>(BoardSubEditor::Position)));
            ASSERT_NE(positionRow, nullptr);
            positionRow->click();
            QWidget* sub = f.host.subEditor();
            ASSERT_NE(sub, nullptr);
            QCoreApplication::processEvents();
            EXPECT_EQ(sub->screen(), screen);
            EXPECT_TRUE(available.contains(global(*sub))) << "the position editor at " << global(*sub).x() << ","
                                                          << global(*sub).y();
            if (s.roomBesideTheBoard) {
                EXPECT_FALSE(global(*sub).intersects(global(*editor))) << "the position editor covers the board editor";
            }
            expectRecordingInReach(*sub, "the position editor");
            keepDesktop(name, *screen, {f.view.get(), editor, sub}, board);
        }
    }
}

// Every window the program places opens inside the available area of its screen,
// whatever the screen's size and wherever the board is, and leaves the camera
// window's record and stop buttons uncovered.
TEST(BoardEditorPlacement, OpensInsideASmallAndAFullHdScreenForEveryBoardLocation) {
    const OffscreenScreens::Run child =
        OffscreenScreens::runTests({kSmall, kFullHd, kHd}, QStringLiteral("BoardEditorOnTwoScreens.*"));
    ASSERT_TRUE(child.finished) << "the child did not finish";
    const std::string output = child.output.toStdString();
    EXPECT_EQ(child.exitCode, 0) << output;
    EXPECT_FALSE(child.output.contains("SKIPPED")) << output;
    EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << output;
}
