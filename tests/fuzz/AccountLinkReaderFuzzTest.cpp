// Account links and the basketball set-up link reach the program from any
// other program (the URL scheme handler) and from web pages: random and
// mutated links under the sanitizers. No crash, no undefined behaviour, an
// accepted link holds only what an account may hold, and an account's own
// link reads back as the same account.
#include "fuzz/AccountLinkInputs.h"

#include "live/BasketballSetupLink.h"
#include "live/LiveStreamAccountLink.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {
using Link = LiveStreamAccountLink;

void expectSetupWithinBounds(const BasketballSetupLink::Reading& setup, const QString& link) {
    if (!setup.accepted) {
        EXPECT_FALSE(setup.message.isEmpty() && setup.title.isEmpty()) << link.left(300).toStdString();
        return;
    }
    EXPECT_TRUE(setup.resetTime >= 0 && setup.resetTime <= BasketballSetupLink::kMaxResetTime)
        << link.left(300).toStdString();
    if (setup.account) {
        const QString scheme = QUrl(setup.account->streamLink()).scheme();
        EXPECT_TRUE(scheme == "rtmp" || scheme == "rtmps") << link.left(300).toStdString();
    }
}
}  // namespace

TEST(AccountLinkReaderFuzz, RandomAndMutatedLinksAreReadWithinBounds) {
    fuzz::LinkMutator mutator(20261215);
    const int count = fuzz::linkIterations();
    int accepted = 0;
    for (int i = 0; i < count; ++i) {
        const QString link = mutator.next();
        // The scheme handler asks first, then reads: both take any text.
        const bool isAccountLink = Link::isAccountLink(link);
        const Link::Reading reading = Link::read(link);
        fuzz::expectWithinBounds(reading, link);
        if (!isAccountLink) {
            EXPECT_EQ(reading.outcome, Link::Reading::Outcome::NotAnAccountLink) << link.left(300).toStdString();
        }
        Link::showsAsWritten(link);
        if (reading.outcome == Link::Reading::Outcome::Accepted) {
            ++accepted;
            // What was accepted is shared again as a link that reads back the same.
            const QString again = Link::linkForAccount(reading.account, reading.carriesKey);
            const Link::Reading back = Link::read(again);
            ASSERT_EQ(back.outcome, Link::Reading::Outcome::Accepted) << again.left(300).toStdString();
            EXPECT_EQ(back.account.name, reading.account.name);
            EXPECT_EQ(back.account.streamLink(), reading.account.streamLink());
            EXPECT_EQ(back.account.type, reading.account.type);
            if (reading.carriesKey) {
                EXPECT_EQ(back.account.key, reading.account.key);
            }
        }
        expectSetupWithinBounds(BasketballSetupLink::read(QUrlQuery(QUrl(link)).queryItems(QUrl::FullyDecoded)), link);
        if (::testing::Test::HasFailure()) break;
    }
    // The mutations keep some links valid: the accepting side is exercised too.
    EXPECT_GT(accepted, 0);
}
