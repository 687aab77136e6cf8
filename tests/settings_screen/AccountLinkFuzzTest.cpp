// Random and mutated account and set-up links, from a fixed seed: the readers
// never accept what they must refuse, and nothing reaches the stored settings or
// the SecretStore without the user's Yes. A short run by default;
// VARDLO_FUZZ_ITERATIONS sets the count. The readers alone run under the
// sanitizers in fuzz_tests (AccountLinkReaderFuzz); this case adds the screen.
#include "fuzz/AccountLinkInputs.h"
#include "main_screen/MainScreenFakes.h"

#include "live/BasketballSetupLink.h"
#include "live/LiveStreamAccountLink.h"
#include "settings_screen/AccountLinkHandler.h"

#include <QUrlQuery>

namespace {
using Link = LiveStreamAccountLink;

using fuzz::LinkMutator;
using fuzz::expectWithinBounds;

struct FuzzFixture : ScreenFixture {};
}  // namespace

TEST_F(FuzzFixture, RandomAndMutatedLinksNeverStoreAnythingWithoutTheUsersYes) {
    launch();
    AccountLinkHandler handler(*controller, settings, secrets, sb);
    const QVariantMap before = defaults.persistentDomain();
    LinkMutator mutator(20260214);
    const int count = fuzz::linkIterations();
    int accepted = 0;
    for (int i = 0; i < count; ++i) {
        const QString link = mutator.next();
        const Link::Reading reading = Link::read(link);
        expectWithinBounds(reading, link);
        const auto setup = BasketballSetupLink::read(QUrlQuery(QUrl(link)).queryItems(QUrl::FullyDecoded));
        if (setup.accepted) {
            ASSERT_TRUE(setup.resetTime >= 0 && setup.resetTime <= BasketballSetupLink::kMaxResetTime);
            if (setup.account) {
                const QString scheme = QUrl(setup.account->streamLink()).scheme();
                ASSERT_TRUE(scheme == "rtmp" || scheme == "rtmps") << link.left(300).toStdString();
            }
        }
        if (reading.outcome == Link::Reading::Outcome::Accepted) ++accepted;
        // Through the screen's own entry as well, for a share of them; every question is answered No.
        if (i % 8 == 0) {
            const int alertsBefore = alerts.alertCount();
            const size_t toastsBefore = alerts.toasts().size();
            const bool schemeHandler = i % 32 == 16 || i % 32 == 24;
            if (i % 32 == 0) handler.openLink(link);
            else if (i % 32 == 8) controller->configureAppFromUniversalLink(QUrlQuery(QUrl(link)).queryItems(QUrl::FullyDecoded));
            else controller->addLiveStreamAccountFromUrl(link);
            // The scheme handler reads the text as it came: the same answer as the link itself.
            if (schemeHandler) {
                const bool asked = alerts.alertCount() > alertsBefore;
                EXPECT_EQ(asked, reading.outcome == Link::Reading::Outcome::Accepted) << link.left(300).toStdString();
                const bool toasted = alerts.toasts().size() > toastsBefore;
                EXPECT_EQ(toasted, reading.outcome == Link::Reading::Outcome::Refused) << link.left(300).toStdString();
                if (toasted) {
                    EXPECT_TRUE(alerts.toasts().back().message.startsWith(reading.message)) << link.left(300).toStdString();
                }
            }
            if (alerts.alertCount() > alertsBefore) {
                ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "No"));
            }
            ASSERT_EQ(defaults.persistentDomain(), before) << link.left(300).toStdString();
        }
        if (::testing::Test::HasFailure()) break;
    }
    // The mutations keep some links valid: the accepting side is exercised too.
    EXPECT_GT(accepted, 0);
}
