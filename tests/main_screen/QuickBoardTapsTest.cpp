// A scorer taps the board twice or three times quickly for a basket: every tap
// counts on every board, from the mouse and from a touchscreen, however fast,
// and no tap opens the board editor. The input goes the way the desktop
// delivers it (WindowSystemTaps), so Qt decides what is a double-click
// exactly as it does for a user.
#include "MainScreenFakes.h"
#include "NullFrameTarget.h"

#include "app/ImageStore.h"
#include "main_screen/CameraScreenView.h"
#include "platform/frames/PassThroughFilter.h"
#include "scoreboard/BoardStyleTable.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardServices.h"
#include "support/WindowSystemTaps.h"

#include <QApplication>
#include <cctype>
#include <optional>

namespace {
enum class TapInput { Mouse, Touch };

struct QuickTapCase {
    std::string name;
    SBStyle style;
    TapInput input;
    int gapMs;  // between one tap and the next, as the window system stamps them
};

void PrintTo(const QuickTapCase& c, std::ostream* out) { *out << c.name; }

constexpr int kHomeTaps = 20;
constexpr int kAwayTaps = 3;

std::vector<QuickTapCase> quickTapCases() {
    std::vector<QuickTapCase> cases;
    for (const BoardStyleInfo& row : boardStyleTable()) {
        const SBStyle style = row.style;
        if (!ScoreboardFactory::hasBoard(style)) continue;
        std::string board;
        for (const char* ch = row.name; *ch; ++ch)
            if (std::isalnum(static_cast<unsigned char>(*ch))) board += *ch;
        // 300 ms: inside Qt's double-click time; 50 ms: as fast as a finger goes.
        for (const int gap : {300, 50}) cases.push_back({board + "_Mouse" + std::to_string(gap) + "ms", style, TapInput::Mouse, gap});
        cases.push_back({board + "_Touch", style, TapInput::Touch, 0});
    }
    return cases;
}

struct QuickTaps : ScreenFixture, ::testing::WithParamInterface<QuickTapCase> {
    EditorOpenings editor;
    std::shared_ptr<PassThroughFilter> filter = std::make_shared<PassThroughFilter>();
    std::unique_ptr<ScoreboardBase> board;
    std::unique_ptr<CameraScreenView> view;
    std::optional<WindowSystemTaps> input;

    QuickTaps() {
        filter->addTarget(std::make_shared<null_frame_target::NullTarget>(), 0);
        filter->addTarget(std::make_shared<null_frame_target::NullTarget>(), 0);
    }
    ~QuickTaps() override {
        view.reset();
        if (session) session->board = nullptr;
        controller.reset();
        board.reset();
    }

    void open(SBStyle style) {
        sb.setStyle(style);
        settings.setScoreboardIsVisible(true);
        launch(&editor);
        board = ScoreboardFactory::createBoard(
            style, filter,
            ScoreboardServices{sb, settings, center, scheduler, ImageStore(QDir(dir.path()).filePath("Documents")),
                               [] { return int64_t(3); }, [] { return QSizeF(800, 600); }, {}});
        session->board = board.get();
        view = std::make_unique<CameraScreenView>(*controller, ui, scheduler);
        view->resize(800, 600);
        view->show();
        view->splash()->hide();
        QApplication::setActiveWindow(view.get());
        input.emplace(*view);
    }

    void tapTimes(const QuickTapCase& c, QPoint at, int times) {
        for (int i = 0; i < times; ++i) {
            if (c.input == TapInput::Mouse) input->click(at, c.gapMs);
            else input->tap(at);
        }
    }
};

TEST_P(QuickTaps, EveryTapOnTheBoardScoresOnceAndNoneOpensTheEditor) {
    const QuickTapCase& c = GetParam();
    open(c.style);
    const QRectF area = controller->boardTapArea();
    ASSERT_FALSE(area.isEmpty());
    const QPoint home(int(area.left() + area.width() * 3 / 4), int(area.center().y()));
    const QPoint away(int(area.left() + area.width() / 4), int(area.center().y()));
    ASSERT_EQ(view->childAt(home), nullptr) << "the home half of the board is covered";
    ASSERT_EQ(view->childAt(away), nullptr) << "the away half of the board is covered";

    tapTimes(c, home, kHomeTaps);
    EXPECT_EQ(board->homeScore(), kHomeTaps) << "each tap counts at once, none waits for a second";
    tapTimes(c, away, kAwayTaps);
    EXPECT_EQ(board->awayScore(), kAwayTaps);
    EXPECT_EQ(sb.homeScore(), kHomeTaps);
    EXPECT_EQ(editor.opened, 0) << "quick taps are points, never the editor";
    // The remote heard every point.
    EXPECT_TRUE(remote.statuses.contains(QStringLiteral("0:%1").arg(kHomeTaps)));
    EXPECT_TRUE(remote.statuses.contains(QStringLiteral("1:%1").arg(kAwayTaps)));
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, QuickTaps, ::testing::ValuesIn(quickTapCases()),
                         [](const ::testing::TestParamInfo<QuickTapCase>& info) { return info.param.name; });
}  // namespace
