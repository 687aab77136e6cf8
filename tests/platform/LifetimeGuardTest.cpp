#include "platform/LifetimeGuard.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// An owner whose callbacks note into a tally that outlives it (not into the
// owner itself, so a call that should not have run shows in the tally).
struct Owner {
    explicit Owner(std::vector<std::string>& seen) : seen(seen) {}
    std::function<void(const std::string&)> callback() {
        return guard.wrap([&tally = seen](const std::string& what) { tally.push_back(what); });
    }
    std::vector<std::string>& seen;
    LifetimeGuard guard;
};

}  // namespace

TEST(LifetimeGuard, WrappedCallbackRunsWhileTheOwnerLivesAndNotAfter) {
    std::vector<std::string> seen;
    auto owner = std::make_unique<Owner>(seen);
    const std::function<void(const std::string&)> callback = owner->callback();
    // A copy made while the owner lives, kept past it.
    const std::function<void(const std::string&)> copy = callback;
    callback("first");
    copy("second");
    owner.reset();
    callback("after");
    copy("after copy");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
}

TEST(LifetimeGuard, TokensExpireWithTheGuardOrWhenRevoked) {
    struct Case {
        const char* name;
        std::function<void(std::optional<LifetimeGuard>&)> end;
    };
    const std::vector<Case> cases = {
        {"destroyed", [](std::optional<LifetimeGuard>& g) { g.reset(); }},
        {"revoked", [](std::optional<LifetimeGuard>& g) { g->revoke(); }},
        {"assigned over", [](std::optional<LifetimeGuard>& g) { *g = LifetimeGuard(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<LifetimeGuard> guard(std::in_place);
        const LifetimeGuard::Token token = guard->token();
        EXPECT_FALSE(token.expired());
        c.end(guard);
        EXPECT_TRUE(token.expired());
    }
}

TEST(LifetimeGuard, ARevokedGuardHandsOutExpiredTokensAndADefaultTokenIsExpired) {
    LifetimeGuard guard;
    EXPECT_FALSE(guard.revoked());
    guard.revoke();
    EXPECT_TRUE(guard.revoked());
    EXPECT_TRUE(guard.token().expired());
    int calls = 0;
    guard.wrap([&] { ++calls; })();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(LifetimeGuard::Token().expired());
}

TEST(LifetimeGuard, TokensFollowAMovedGuard) {
    LifetimeGuard first;
    const LifetimeGuard::Token token = first.token();
    LifetimeGuard second(std::move(first));
    EXPECT_FALSE(token.expired());
    second.revoke();
    EXPECT_TRUE(token.expired());
}

TEST(LifetimeGuard, WrappedCallableKeepsItsStateAndArguments) {
    LifetimeGuard guard;
    std::vector<int> seen;
    auto counting = guard.wrap([&, n = 0](int add) mutable { seen.push_back(n += add); });
    counting(1);
    counting(2);
    const auto shared = std::make_shared<int>(7);
    {
        auto holder = guard.wrap([shared] {});
        EXPECT_EQ(shared.use_count(), 2);
    }
    EXPECT_EQ(shared.use_count(), 1);  // the wrapper releases what its function holds
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
}

TEST(LifetimeGuard, ACallbackOnAnotherThreadSeesTheOwnerGone) {
    std::vector<std::string> seen;
    auto owner = std::make_unique<Owner>(seen);
    const std::function<void(const std::string&)> callback = owner->callback();
    std::thread([&] { callback("while alive"); }).join();
    owner.reset();
    std::thread([&] { callback("after"); }).join();
    EXPECT_EQ(seen, (std::vector<std::string>{"while alive"}));
}
