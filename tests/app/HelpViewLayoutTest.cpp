// Where the help pager draws its pages and puts its buttons, rendered offscreen.
// With VARDLO_SCREENSHOT_DIR set, the pictures are kept there to be looked at.
#include "app/HLButton.h"
#include "app/HelpView.h"
#include "app/HelpViewController.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct HelpLayout : ::testing::Test {
    QWidget host;
    HelpView* help = nullptr;  // owned by the host

    void SetUp() override {
        // Wide enough that the margins beside the pages are broad.
        host.resize(1600, 900);
        help = new HelpView(&host);
        help->setAnimationsEnabled(false);
        host.show();
        help->present();
        QCoreApplication::processEvents();
    }

    void showPage(int page) {
        while (help->controller().currentPage() < page) help->controller().gotoNextPage();
        QCoreApplication::processEvents();
    }

    QImage render(const QString& name) {
        const QImage image = help->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString dir = qEnvironmentVariable("VARDLO_SCREENSHOT_DIR");
        if (!dir.isEmpty()) image.save(QDir(dir).filePath(name + ".png"));
        return image;
    }
};

// Pixels beside the help area, in its rows, that differ from the plain
// background there (which is the same across each row).
int strayPixelsBesideTheArea(const QImage& image, const QRect& area) {
    int stray = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb background = image.pixel(0, y);
        for (int x = 0; x < image.width(); ++x) {
            if (x >= area.left() && x <= area.right()) continue;
            if (image.pixel(x, y) != background) ++stray;
        }
    }
    return stray;
}

TEST_F(HelpLayout, EveryPageStaysInsideTheHelpArea) {
    const QRect area = help->helpArea();
    ASSERT_GT(area.left(), 100);  // margins to look at on both sides
    for (int page = 0; page < help->controller().pageCount(); ++page) {
        SCOPED_TRACE(page + 1);
        showPage(page);
        ASSERT_EQ(help->position(), page);
        EXPECT_EQ(strayPixelsBesideTheArea(render(QStringLiteral("help-layout-page%1").arg(page + 1)), area), 0);
    }
}

TEST_F(HelpLayout, DoneOnTheLastPageSitsWhereNextWas) {
    const QRect next = help->nextButton()->geometry();
    EXPECT_EQ(next, help->primaryButtonRect());
    EXPECT_LT(help->dismissButton()->geometry().right(), host.width() / 2);  // "Skip" on the left
    showPage(help->controller().pageCount() - 1);
    render("help-layout-done");
    EXPECT_FALSE(help->nextButton()->isVisible());
    EXPECT_EQ(help->dismissButton()->text(), "Done");
    EXPECT_EQ(help->dismissButton()->geometry(), next);
    // Back one page: "Next" returns and "Skip" goes back to the left.
    help->controller().swipe(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(help->nextButton()->isVisible());
    EXPECT_EQ(help->dismissButton()->text(), "Skip");
    EXPECT_LT(help->dismissButton()->geometry().right(), host.width() / 2);
    // A resize keeps both in place.
    host.resize(1200, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(help->nextButton()->geometry(), help->primaryButtonRect());
}

}  // namespace
