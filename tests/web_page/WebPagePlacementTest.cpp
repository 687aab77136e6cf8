// The live page screen opens over the camera window and wholly inside the
// screen, so the bottom of its page (where a live page keeps "Go Live") is
// on the screen even on a 720-line one.
#include "LivePageFixture.h"

#include "support/OffscreenScreens.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
const OffscreenScreens::Screen k720{QStringLiteral("hd-720"), QRect(0, 0, 1280, 720)};
}  // namespace

using LivePageOnA720LineScreen = LivePageFixture;

// Runs in a child started by the test below, on an offscreen desktop of one 1280x720 screen.
TEST_F(LivePageOnA720LineScreen, OpensOverTheCameraWindowWithItsBottomOnTheScreen) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->name() != k720.name) GTEST_SKIP() << "needs the screen " << k720.name.toStdString();
    const QRect available = screen->availableGeometry();
    // The camera window as the program opens it: 1280x720, at most the screen.
    cameraWindow.resize(QSize(1280, 720).boundedTo(available.size()));
    cameraWindow.move(available.topLeft());
    cameraWindow.show();
    ASSERT_TRUE(openAndLoad()) << webPage->controller().statusText().toStdString();
    WebViewWindow& window = *webPage->window();
    EXPECT_EQ(window.screen(), screen);
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << "the page window at " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " size "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    QWebEngineView& view = window.webView();
    const QPoint pageBottom = view.mapToGlobal(QPoint(0, view.height() - 1));
    EXPECT_TRUE(available.contains(pageBottom)) << "the page's bottom is at y " << pageBottom.y();
    // Reopened, it is inside the screen again.
    window.doneButton().click();
    ASSERT_TRUE(openAndLoad());
    EXPECT_TRUE(available.contains(webPage->window()->frameGeometry()));
}

TEST(LivePagePlacement, OpensInsideA720LineScreen) {
    allowWebEngineAsRoot();
    const OffscreenScreens::Run child =
        OffscreenScreens::runTests({k720}, QStringLiteral("LivePageOnA720LineScreen.*"));
    ASSERT_TRUE(child.finished) << "the child did not finish";
    const std::string output = child.output.toStdString();
    EXPECT_EQ(child.exitCode, 0) << output;
    EXPECT_FALSE(child.output.contains("SKIPPED")) << output;
    EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << output;
}
