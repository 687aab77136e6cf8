#include "platform/Result.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

Result<int> parsePositive(int n) {
    if (n <= 0) return Result<int>::failure("not positive", 7);
    return n;
}

Result<> check(bool good) {
    if (!good) return Result<>::failure("refused", 3);
    return {};
}

// A failure of one kind passes up through a function of another kind.
Result<QString> describe(bool good) {
    if (Result<> r = check(good); !r) return r.error();
    return QString("fine");
}

TEST(ResultTest, HoldsAValueOrAnError) {
    const Result<int> good = parsePositive(5);
    ASSERT_TRUE(good.ok());
    EXPECT_TRUE(static_cast<bool>(good));
    EXPECT_EQ(good.value(), 5);

    const Result<int> bad = parsePositive(-1);
    ASSERT_FALSE(bad.ok());
    EXPECT_FALSE(static_cast<bool>(bad));
    EXPECT_EQ(bad.error().code, 7);
    EXPECT_EQ(bad.errorText(), "not positive");
}

TEST(ResultTest, VoidResultOnlySaysWhetherItWorked) {
    EXPECT_TRUE(check(true).ok());
    EXPECT_TRUE(Result<>::success().ok());
    const Result<> bad = check(false);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.errorCode(), 3);
    EXPECT_EQ(bad.errorText(), "refused");
}

TEST(ResultTest, ErrorCarriesOverToAnotherValueType) {
    EXPECT_EQ(describe(true).value(), "fine");
    const Result<QString> bad = describe(false);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.errorCode(), 3);
    EXPECT_EQ(bad.errorText(), "refused");
}

TEST(ResultTest, HoldsAMoveOnlyValue) {
    auto make = [](bool good) -> Result<std::unique_ptr<int>> {
        if (!good) return Result<std::unique_ptr<int>>::failure("none");
        return std::make_unique<int>(42);
    };
    Result<std::unique_ptr<int>> r = make(true);
    ASSERT_TRUE(r);
    std::unique_ptr<int> p = std::move(r).value();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p, 42);
    EXPECT_EQ(make(false).errorText(), "none");
}

}  // namespace
