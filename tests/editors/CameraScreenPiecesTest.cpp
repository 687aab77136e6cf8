#include "main_screen/MainScreenFakes.h"

#include "app/AppLookScope.h"
#include "app/ImageStore.h"
#include "editors/EditorsHost.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/ScreenButton.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardServices.h"
#include "scoreboard/ScoreboardTestSupport.h"

#include <QImage>
#include <QPainter>

namespace {
// The camera screen over a real board of the panel's kind, with the host placing
// the panel, at a window size and a board location.
struct ScreenWithPanel : ScreenFixture {
    ImageStore images{QDir(dir.path()).filePath("Documents")};
    CaptureChain chain;
    std::unique_ptr<ScoreboardBase> board;
    EditorsHost host{EditorsHost::Dependencies{sb, settings, center, images, scheduler, [this] { return board.get(); }}};
    std::unique_ptr<CameraScreenView> view;

    ~ScreenWithPanel() override {
        view.reset();
        if (session) session->board = nullptr;
        controller.reset();
    }

    // The board finds itself on the picture as the capture's preview does: the
    // preview fills the screen's picture host.
    QSizeF pictureSize() const { return view ? QSizeF(view->pictureHost()->size()) : QSizeF(); }

    void open(SBStyle style, BoardPanel panel, ScoreboardLocation location, QSize size) {
        sb.setStyle(style);
        sb.setScoreboardLocation(location);
        sb.setShowGameClockControls(true);
        sb.setShowShotClockControls(true);
        settings.setScoreboardIsVisible(true);
        defaults.setBool("SettingsShowZoomIndicatorKey", true);
        board = ScoreboardFactory::createBoard(
            style, chain.passThrough,
            ScoreboardServices{sb, settings, center, scheduler, images, [] { return 3; }, [this] { return pictureSize(); },
                               [this] {
                                   const QSizeF s = pictureSize();
                                   return s.width() >= s.height() ? int64_t(3) : int64_t(1);
                               }});
        MainViewController::Services s = services();
        s.boardControls = &host;
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
        controller->viewDidLoad();
        scheduler.advance(0);
        session->board = board.get();
        view = std::make_unique<CameraScreenView>(*controller, ui, scheduler);
        host.setCameraScreen(view.get());
        view->resize(size.isEmpty() ? view->minimumSize() : size);
        view->splash()->hide();
        controller->splashRemoved();
        host.placePanel(panel);
        view->resize(view->size() + QSize(1, 0));  // settle the panel's first layout
        view->resize(view->size() - QSize(1, 0));
    }

    QRect in(QWidget* w) const { return QRect(w->mapTo(view.get(), QPoint(0, 0)), w->size()); }

    // Each piece shown over the picture, in the screen's coordinates.
    std::vector<std::pair<std::string, QRect>> pieces() const {
        std::vector<std::pair<std::string, QRect>> shown;
        const auto add = [&](QWidget* w, const char* name) {
            if (w && w->isVisibleTo(view.get())) shown.emplace_back(name, in(w));
        };
        add(view->topBar(), "top bar");
        add(view->sideBar(), "side bar");
        add(view->cameraZoomView(), "zoom column");
        add(view->controlsContainerView(), "panel");
        return shown;
    }

    // Kept for a look when VARDLO_RENDER_DIR is set: the board (drawn into the
    // video, not here) outlined in red on its picture.
    void grab(const QString& name) const {
        const QString dir = qEnvironmentVariable("VARDLO_RENDER_DIR");
        if (dir.isEmpty()) return;
        QImage image = view->grab().toImage();
        QPainter p(&image);
        p.fillRect(in(view->pictureHost()), QColor(40, 70, 40));
        view->render(&p);
        p.setPen(QPen(Qt::red, 3));
        p.drawRect(controller->boardArea());
        p.end();
        image.save(QDir(dir).filePath(name + ".png"));
    }
};

struct Panel {
    const char* name;
    SBStyle style;
    BoardPanel kind;
};
constexpr Panel kPanels[] = {
    {"clock", SBStyle::Logoboard, BoardPanel::GameClock},
    {"hockey", SBStyle::Hockeyboard, BoardPanel::Hockey},
    {"nineball", SBStyle::NineBallBoard, BoardPanel::NineBall},
};
struct WindowSize {
    const char* name;
    QSize size;  // empty: the smallest the window allows
};
const WindowSize kSizes[] = {
    {"smallest", {}},
    {"720p", {1280, 720}},
    {"1080p", {1920, 1080}},
    {"tall", {800, 1280}},
};
// One screen per case: a board is made once for its fixture.
struct OneCase : ScreenWithPanel {
    void TestBody() override {}
};
const char* const kLocations[] = {"top-left", "top-centre", "top-right", "bottom-left", "bottom-centre", "bottom-right"};
}  // namespace

TEST(CameraScreenPieces, NoPieceCoversAnotherOrTheBoardAtAnySizeLocationAndPanel) {
    AppLookScope look;  // as the program runs: the look changes the panels' sizes
    for (const Panel& panel : kPanels) {
        for (const WindowSize& size : kSizes) {
            for (int location = 0; location < 6; ++location) {
                const std::string name = std::string(panel.name) + "-" + size.name + "-" + kLocations[location];
                SCOPED_TRACE(name);
                OneCase f;
                f.open(panel.style, panel.kind, static_cast<ScoreboardLocation>(location), size.size);
                f.grab(QStringLiteral("layout-%1").arg(QString::fromStdString(name)));
                const QRect board = f.controller->boardTapArea().toAlignedRect().intersected(f.view->rect());
                ASSERT_FALSE(board.isEmpty());
                const QRect picture = f.in(f.view->pictureHost());
                EXPECT_TRUE(picture.contains(f.controller->boardArea().toAlignedRect().adjusted(1, 1, -1, -1)))
                    << "the board is on the picture";
                const auto shown = f.pieces();
                ASSERT_EQ(shown.size(), 4u) << "top bar, side bar, zoom column and panel";
                for (size_t i = 0; i < shown.size(); ++i) {
                    const auto& [what, rect] = shown[i];
                    EXPECT_FALSE(rect.isEmpty()) << what;
                    EXPECT_TRUE(f.view->rect().contains(rect)) << what << " is cut";
                    EXPECT_FALSE(rect.intersects(board)) << what << " covers the board";
                    for (size_t j = i + 1; j < shown.size(); ++j)
                        EXPECT_FALSE(rect.intersects(shown[j].second)) << what << " overlaps " << shown[j].first;
                }
                // The side bar and its zoom column sit beside the picture, never on it.
                EXPECT_FALSE(picture.intersects(f.in(f.view->sideBar())));
                EXPECT_FALSE(picture.intersects(f.in(f.view->cameraZoomView())));
                EXPECT_TRUE(location > 2 || !picture.intersects(f.in(f.view->topBar()))) << "the moved bar is below it";
                // The panel is big enough to show its content.
                QWidget* content = f.host.panel();
                ASSERT_NE(content, nullptr);
                const QSize room = f.view->controlsContainerView()->size();
                EXPECT_GE(room.height(), content->minimumSizeHint().height()) << "panel cut";
                EXPECT_GE(room.width(), content->minimumSizeHint().width()) << "panel cut";
            }
        }
    }
}

TEST(CameraScreenPieces, ThePanelMovesWhenTheBoardMovesInTheEditor) {
    AppLookScope look;
    OneCase f;
    f.open(SBStyle::Hockeyboard, BoardPanel::Hockey, ScoreboardLocation::TopLeft, {1280, 720});
    const QRect before = f.view->controlsContainerView()->geometry();
    EXPECT_GT(before.center().x(), f.view->pictureHost()->width() / 2) << "away from the board at the left";
    f.sb.setScoreboardLocation(ScoreboardLocation::BottomRight);
    // Done with a new place: the capture remakes the board there, then the screen hears of it.
    f.controller->boardEditorDidSelectDone(false, false);
    f.board->positionScoreboard();
    f.controller->boardEditorStyleDidChange();
    const QRect board = f.controller->boardTapArea().toAlignedRect();
    ASSERT_GT(board.center().x(), f.view->pictureHost()->width() / 2) << "the board went right";
    const QRect after = f.view->controlsContainerView()->geometry();
    EXPECT_LT(after.center().x(), f.view->pictureHost()->width() / 2) << "the panel went left";
    EXPECT_FALSE(after.intersects(board));
    EXPECT_FALSE(after.intersects(f.view->topBar()->geometry()));
}
