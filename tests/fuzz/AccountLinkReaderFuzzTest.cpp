// Account links and the basketball set-up link reach the program from any
// other program (the URL scheme handler) and from web pages: random and
// mutated links under the sanitizers. No crash, no undefined behaviour, an
// accepted link holds only what an account may hold, and an account's own
// link reads back as the same account.
#include "fuzz/AccountLinkInputs.h"

#include "app/AccountText.h"
#include "app/StoredText.h"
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

// Whatever is typed or pasted into an account's fields, what the fields keep
// (the characters the rule allows, up to the cap) goes through the account's
// link and back character for character.
TEST(AccountLinkReaderFuzz, WhatTheFieldsKeepRoundTripsExactly) {
    std::mt19937 random(20261216);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // Letters of several scripts, blanks, URL delimiters, format characters and halves of pairs.
    static const char16_t pool[] = {'a', 'Z', '0', ' ', '%', '&', '=', '?', '#', '/', ':', '@', '+', 0x00E9, 0x0645,
                                    0x0644, 0x6771, 0x0915, 0x094D, 0x00AD, 0x200B, 0x200C, 0x200E, 0x200F, 0x061C,
                                    0x2060, 0x202E, 0x2066, 0x2028, 0xFEFF, '\n', '\t', 0xD83C, 0xDFC0, 0x3000, 0x00A0};
    const auto typed = [&] {
        QString text;
        const int size = pick(8) == 0 ? StoredText::kAccountText + pick(40) : pick(40);
        for (int i = 0; i < size; ++i) text += QChar(pool[pick(int(std::size(pool)))]);
        return text;
    };
    const auto keep = [](const QString& text) {
        return StoredText::capped(AccountText::allowedPart(text), StoredText::kAccountText);
    };
    const int count = std::max(1, fuzz::linkIterations() / 10);
    for (int i = 0; i < count; ++i) {
        QString name = keep(typed()).trimmed();
        if (name.isEmpty()) name = "Club";
        LiveStreamAccount account(name);
        account.type = pick(6);
        account.setStreamLink(keep(pick(2) ? "rtmp://127.0.0.1/" + typed() : "rtmps://h.example/" + typed()));
        account.key = keep(typed());
        const QString link = Link::linkForAccount(account, true);
        const Link::Reading reading = Link::read(link);
        ASSERT_EQ(reading.outcome, Link::Reading::Outcome::Accepted) << link.left(300).toStdString();
        EXPECT_EQ(reading.account.name, account.name);
        EXPECT_EQ(reading.account.streamLink(), account.streamLink());
        if (!account.key.isEmpty()) {
            EXPECT_EQ(reading.account.key, account.key);
        }
        if (::testing::Test::HasFailure()) break;
    }
}
