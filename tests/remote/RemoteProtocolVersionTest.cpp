/*
 * Checks how remote protocol version texts are ordered: dot-separated parts are compared as whole
 * numbers from the left, and absent or digit-free parts count as zero. Also checks whether a
 * peer's version counts as older than the current one.
 */
#include "remote/RemoteProtocolVersion.h"

#include <gtest/gtest.h>

namespace {

TEST(RemoteProtocolVersion, VersionsCompareAsNumbersPartByPart) {
    struct Row {
        const char* name;
        const char* a;
        const char* b;
        std::strong_ordering order;
    };
    const Row rows[] = {
        {"a two-digit part is larger", "1.10", "1.9", std::strong_ordering::greater},
        {"equal", "4.1.0.20", "4.1.0.20", std::strong_ordering::equal},
        {"a missing part is zero", "4.1", "4.1.0", std::strong_ordering::equal},
        {"a further part counts", "4.1.0.20", "4.1.0", std::strong_ordering::greater},
        {"leading zeros do not count", "01.2", "1.2", std::strong_ordering::equal},
        {"the first differing part decides", "3.99", "4.0", std::strong_ordering::less},
        {"numbers beyond 64 bits", "1.99999999999999999999999", "1.99999999999999999999998",
         std::strong_ordering::greater},
        {"a part without digits is zero", "x", "0", std::strong_ordering::equal},
        {"trailing text after digits", "4.1.0.20b", "4.1.0.20", std::strong_ordering::equal},
        {"empty texts", "", "", std::strong_ordering::equal},
        {"empty is older", "", "0.1", std::strong_ordering::less},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(RemoteProtocolVersion::compare(row.a, row.b) == row.order);
        // The same pair reversed must give the opposite order; 0 <=> greater is less, and 0 <=>
        // equal stays equal.
        EXPECT_TRUE(RemoteProtocolVersion::compare(row.b, row.a) == 0 <=> row.order);
    }
    EXPECT_TRUE(RemoteProtocolVersion::isOlderThanCurrent("1"));
    EXPECT_TRUE(RemoteProtocolVersion::isOlderThanCurrent("4.1.0.9"));
    EXPECT_FALSE(RemoteProtocolVersion::isOlderThanCurrent("4.1.0.20"));
    EXPECT_FALSE(RemoteProtocolVersion::isOlderThanCurrent("4.10"));
}

}  // namespace
