#pragma once
// Checks shared by the tests that record the test pattern and decode it back.
#include "support/MovieReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace movie_checks {

// Within each stretch the file's times are the camera's (a picture skipped on
// a busy machine leaves its own hole, nothing more); at each cut the frame
// index jumps and the time goes on by at most three frames. Returns the
// number of cuts (-1 when a frame index could not be read).
inline int countCleanCuts(const MovieReader::Movie& movie) {
    int cuts = 0;
    for (size_t i = 1; i < movie.pictures.size(); ++i) {
        const auto& before = movie.pictures[i - 1];
        const auto& now = movie.pictures[i];
        if (!before.index || !now.index) {
            ADD_FAILURE() << "unreadable frame index at " << now.time;
            return -1;
        }
        const int64_t step = *now.index - *before.index;
        const double elapsed = now.time - before.time;
        EXPECT_GT(elapsed, 0.0);
        if (step > 30) {
            ++cuts;
            EXPECT_LE(elapsed, 0.1) << "hole in the time stamps at the cut, " << now.time;
        } else {
            EXPECT_TRUE(step >= 1 && step <= 10) << "index step " << step << " at " << now.time;
            EXPECT_NEAR(elapsed, step / 30.0, 0.002) << "at " << now.time;
        }
    }
    return cuts;
}

// Every flash picture has the test tone's click within 5 ms. Returns the number of flashes.
inline int countFlashesOnClicks(const MovieReader::Movie& movie) {
    const std::vector<double> clicks = movie.clickTimes();
    int flashes = 0;
    for (const auto& picture : movie.pictures) {
        if (!picture.flash) continue;
        ++flashes;
        const auto nearest = std::min_element(clicks.begin(), clicks.end(), [&](double a, double b) {
            return std::abs(a - picture.time) < std::abs(b - picture.time);
        });
        if (nearest == clicks.end()) {
            ADD_FAILURE() << "no click at all for the flash at " << picture.time;
            continue;
        }
        EXPECT_NEAR(*nearest, picture.time, 0.005) << "flash at " << picture.time;
    }
    return flashes;
}

}  // namespace movie_checks
