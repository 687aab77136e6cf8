/*
 * Checks liveStreamStatusFlags against a table of settings, each row naming its case and the whole
 * 64-bit value expected, so one extra or missing bit fails the row; SCOPED_TRACE puts the row's
 * name on each failure.
 */
#include "remote/LiveStreamStatusFlags.h"

#include <gtest/gtest.h>

namespace {

TEST(LiveStreamStatusFlags, SettingsGiveTheirBitSet) {
    struct Row {
        const char* name;
        LiveStreamSettingsForRemote settings;
        uint64_t flags;
    };
    const Row rows[] = {
        {"live off", {false, 0, true, 0, true}, 9},
        {"live on, service type 0", {true, 0, false, 0, false}, 2},
        {"live on, another service type", {true, 3, false, 0, false}, 4},
        {"separate controls need save to disk", {true, 0, false, 0, true}, 2},
        {"save to disk, prompt, separate controls", {true, 0, true, 0, true}, 90},
        {"save to disk, paused", {true, 1, true, 1, false}, 4 + 8 + 32},
        {"save to disk, recording adds nothing", {true, 0, true, 2, false}, 2 + 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(liveStreamStatusFlags(row.settings), row.flags);
    }
}

}  // namespace
