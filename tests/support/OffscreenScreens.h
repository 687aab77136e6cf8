#pragma once
#include <QRect>
#include <QString>
#include <vector>

// Runs tests of this test program again in a child process whose offscreen platform
// has the given screens, for tests that need screens of a set size or more than one.
// The child's tests skip themselves where the screens are not there.
struct OffscreenScreens {
    struct Screen {
        QString name;
        QRect geometry;  // on the desktop, in pixels at 96 dpi
    };
    struct Run {
        bool finished = false;
        int exitCode = -1;
        QString output;
    };
    // Runs the tests `filter` (a --gtest_filter) on `screens`; waits up to two minutes.
    static Run runTests(const std::vector<Screen>& screens, const QString& filter);
};
