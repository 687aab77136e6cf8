/*
 * Checks the basketball controls column at each camera window size in kFits. Every shown leaf
 * control must be at least its least size, lie wholly inside the window and overlap no other, and
 * the frame's mask must take clicks on the column. Each case builds its own controls world and
 * sets the clock state before any widget exists. A case may bring the clock back after the window
 * shows, and each case saves a picture named after it next to the test program.
 */
#include "BasketballControlsTestSupport.h"
#include "partner/basketball/BasketballControlsFrame.h"
#include "partner/basketball/BasketballControlsWidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QPalette>
#include <gtest/gtest.h>
#include <vector>

namespace {
// A camera window's size, whether the game runs without a clock, and whether
// the clock comes back once the controls show.
struct ControlsFitCase {
    // The name becomes part of the test name and the picture file name, so it must be unique and
    // fit for both.
    const char* name;
    QSize window;
    bool clockHidden;
    // Only read when clockHidden is set, to show the clock again after the first layout.
    bool clockBackLater = false;
};

// Lets gtest print a case by its name instead of as raw bytes.
void PrintTo(const ControlsFitCase& c, std::ostream* out) { *out << c.name; }

const ControlsFitCase kFits[] = {
    {"SmallestWindow", {640, 400}, false},
    {"Wide400Lines", {1024, 400}, false},
    {"Framed1024x600", {1024, 575}, false},
    {"Unframed1024x600", {1024, 600}, false},
    {"Unframed1024x600WithoutClock", {1024, 600}, true},
    {"Lines720", {1280, 720}, false},
    {"Lines720WithoutClock", {1280, 720}, true},
    {"Lines1080", {1920, 1080}, false},
    {"Framed1024x600ClockBackLater", {1024, 575}, true, true},
    {"Lines720ClockBackLater", {1280, 720}, true, true},
};

// The controls a scorekeeper sees and presses: the shown widgets without shown children.
std::vector<QWidget*> shownControls(QWidget& root, QWidget& window) {
    std::vector<QWidget*> controls;
    // findChildren searches every depth. isVisibleTo the window counts a widget only if it and
    // each ancestor up to the window are shown.
    for (QWidget* w : root.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window)) continue;
        bool leaf = true;
        // A widget with any shown direct child is a container and is skipped. A row holding two
        // shown buttons is dropped, and its two buttons are counted.
        for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) leaf = leaf && !child->isVisibleTo(&window);
        if (leaf) controls.push_back(w);
    }
    return controls;
}

// The least size a layout may give the widget.
QSize leastSize(const QWidget& w) {
    // A set minimum wins on each axis, or else the hint, where a -1 "no hint" becomes 0. Min
    // (0,30) with hint (80,20) gives (80,30).
    const QSize hint = w.minimumSizeHint();
    const QSize set = w.minimumSize();
    return {set.width() > 0 ? set.width() : std::max(0, hint.width()), set.height() > 0 ? set.height() : std::max(0, hint.height())};
}

struct ControlsFit : ::testing::TestWithParam<ControlsFitCase> {};
}  // namespace

// Whatever the camera window's height, every control of the basketball column
// is whole, at least its least size, inside the window and clear of the others.
TEST_P(ControlsFit, EveryControlIsWholeAndClearOfTheOthersInsideTheWindow) {
    const ControlsFitCase& c = GetParam();
    BasketballControlsWorld w;
    w.controller->hideClockViews(c.clockHidden);
    QWidget screen;
    QPalette grey = screen.palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    screen.setPalette(grey);
    screen.setAutoFillBackground(true);
    screen.resize(c.window);
    auto* column = new BasketballControlsWidget(*w.controller);
    auto* frame = new BasketballControlsFrame(column, &screen);
    frame->setGeometry(screen.rect());
    screen.show();
    // Delivers posted layout requests so that geometries are final before anything is measured.
    QCoreApplication::sendPostedEvents();
    if (c.clockBackLater) {
        w.controller->hideClockViews(false);
        QCoreApplication::sendPostedEvents();
    }

    const std::vector<QWidget*> controls = shownControls(*frame->controls(), screen);
    // Requiring more than 30 controls keeps the test from passing on an empty or half-built
    // column.
    ASSERT_GT(controls.size(), 30u);
    std::vector<QRect> rects;
    for (QWidget* control : controls) {
        const QRect r(control->mapTo(&screen, QPoint(0, 0)), control->size());
        const QSize least = leastSize(*control);
        EXPECT_GE(r.width(), least.width()) << control->objectName().toStdString() << " is squeezed";
        EXPECT_GE(r.height(), least.height()) << control->objectName().toStdString() << " is squeezed";
        EXPECT_TRUE(screen.rect().contains(r)) << control->objectName().toStdString() << " leaves the window";
        rects.push_back(r);
    }
    // Compares each unordered pair once.
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(rects[i].intersects(rects[j]))
                << controls[i]->objectName().toStdString() << " and " << controls[j]->objectName().toStdString() << " overlap";
    // A point 4 pixels inside the horn button, mapped into the frame, must be in the mask.
    EXPECT_TRUE(frame->mask().contains(column->button("horn")->mapTo(frame, QPoint(4, 4))))
        << "the controls take their own clicks";
    screen.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("basketball-controls-%1.png").arg(c.name)));
}

INSTANTIATE_TEST_SUITE_P(CameraWindowSizes, ControlsFit, ::testing::ValuesIn(kFits),
                         [](const ::testing::TestParamInfo<ControlsFitCase>& info) { return std::string(info.param.name); });
