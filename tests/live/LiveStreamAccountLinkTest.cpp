// Account links: written percent-encoded so any name, link or key survives a
// round trip, and read with every outside value checked.
#include "live/BasketballSetupLink.h"
#include "live/LiveStreamAccountLink.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <future>
#include <gtest/gtest.h>

namespace {
using Link = LiveStreamAccountLink;
using Outcome = Link::Reading::Outcome;

// The name and key carry &, =, ?, # and % among others, which would split or end a query unless
// they are percent-encoded.
LiveStreamAccount sample() {
    LiveStreamAccount account("Club & Friends #1 = ok?");
    account.type = 3;
    account.setStreamLink("rtmp://live.example:1935/app-name/");
    account.key = "k/ey+%&=?#";
    account.videoQuality = 15;
    account.audioQuality = 2;
    return account;
}
}  // namespace

// The expected prefix shows the name encoded piece by piece: a blank becomes %20, & becomes %26, #
// becomes %23, = becomes %3D and ? becomes %3F. The server link is also encoded, starting
// rtmp%3A%2F%2F.
TEST(LiveStreamAccountLink, AnAccountRoundTripsThroughItsLink) {
    const QString text = Link::linkForAccount(sample(), true);
    EXPECT_TRUE(text.startsWith("vardlo://app/v1?service=3&name=Club%20%26%20Friends%20%231%20%3D%20ok%3F&link=rtmp%3A%2F%2F"))
        << text.toStdString();
    const Link::Reading reading = Link::read(text);
    ASSERT_EQ(reading.outcome, Outcome::Accepted) << reading.message.toStdString();
    EXPECT_EQ(reading.account.name, sample().name);
    EXPECT_EQ(reading.account.type, 3);
    EXPECT_EQ(reading.account.streamLink(), sample().streamLink());
    EXPECT_EQ(reading.account.key, sample().key);
    EXPECT_EQ(reading.account.videoQuality, 15);
    EXPECT_EQ(reading.account.audioQuality, 2);
}

TEST(LiveStreamAccountLink, TheKeyIsInTheLinkOnlyWhenAskedFor) {
    const QString withoutKey = Link::linkForAccount(sample(), false);
    // Without the key, the encoded key appears nowhere, yet the key parameter is still written,
    // with an empty value.
    EXPECT_FALSE(withoutKey.contains(QUrl::toPercentEncoding(sample().key)));
    EXPECT_TRUE(withoutKey.contains("&key=&"));
    // The reader tells a link without its key from one with it, so the key
    // an existing account has is not replaced by nothing.
    EXPECT_FALSE(Link::read(withoutKey).carriesKey);
    EXPECT_TRUE(Link::read(Link::linkForAccount(sample(), true)).carriesKey);
    // The existing account holds a different key, credentials and a keyframe interval, none of
    // which the link carries.
    LiveStreamAccount existing = sample();
    existing.key = "kept-key";
    existing.username = "coach";
    existing.password = "pw";
    existing.keyframeInterval = 1.5;
    const LiveStreamAccount updated = Link::read(withoutKey).appliedTo(existing);
    EXPECT_EQ(updated.key, "kept-key");
    EXPECT_EQ(updated.username, "coach");
    EXPECT_EQ(updated.password, "pw");
    EXPECT_DOUBLE_EQ(updated.keyframeInterval, 1.5);
    // A link that carries its key does replace the existing one.
    EXPECT_EQ(Link::read(Link::linkForAccount(sample(), true)).appliedTo(existing).key, sample().key);
}

TEST(LiveStreamAccountLink, CredentialsComeFromTheLinkUrlAndLeaveIt) {
    // The link's user and password come out of the server link into their own fields. video=-1 and
    // auth=-2 still let the link be accepted: they end up as video quality 9 and auth type 0. The
    // absent audio parameter ends up as 3.
    const Link::Reading reading =
        Link::read("vardlo://app/v1?service=5&name=A&link=rtmp%3A%2F%2Fme%3Apw%40host%2Fapp%2F&key=k&video=-1&auth=-2");
    ASSERT_EQ(reading.outcome, Outcome::Accepted);
    EXPECT_EQ(reading.account.streamLink(), "rtmp://host/app/");
    EXPECT_EQ(reading.account.username, "me");
    EXPECT_EQ(reading.account.password, "pw");
    EXPECT_EQ(reading.account.authType, 0);
    EXPECT_EQ(reading.account.videoQuality, 9);
    EXPECT_EQ(reading.account.audioQuality, 3);
    // A password without a user name sets neither.
    const Link::Reading half = Link::read("vardlo://app/v1?service=5&name=A&link=rtmp%3A%2F%2Fhost%2Fapp%2F&key=k&pass=p&auth=3");
    ASSERT_EQ(half.outcome, Outcome::Accepted);
    EXPECT_EQ(half.account.password, "");
    EXPECT_EQ(half.account.authType, 0);
}

TEST(LiveStreamAccountLink, MalformedLinksAreRefusedWithAReason) {
    // 10 × 1024 = 10240 characters, used as the name in one refused case.
    const QString big(10 * 1024, 'a');
    // A wrong host or path means the link is not this kind of link at all, so the outcome is
    // NotAnAccountLink with an empty message. Any other fault is Refused with a reason. The scheme
    // message covers http and rtmpx. The host-or-path message covers a server link with nothing
    // after its host.
    const struct { const char* name; QString link; Outcome outcome; const char* message; } cases[] = {
        {"other host", "vardlo://web/v1?service=1&name=a&link=rtmp%3A%2F%2Fh%2Fa&key=k", Outcome::NotAnAccountLink, ""},
        {"other path", "vardlo://app/v2?service=1&name=a&link=rtmp%3A%2F%2Fh%2Fa&key=k", Outcome::NotAnAccountLink, ""},
        {"missing key", "vardlo://app/v1?service=1&name=a&link=rtmp%3A%2F%2Fh%2Fa", Outcome::Refused, Link::kInvalidMessage},
        {"wrong scheme", "vardlo://app/v1?service=1&name=a&link=http%3A%2F%2Fh%2Fa&key=k", Outcome::Refused,
         LiveStreamAccount::kRtmpSchemeMessage},
        {"rtmpx scheme", "vardlo://app/v1?service=1&name=a&link=rtmpx%3A%2F%2Fh%2Fa&key=k", Outcome::Refused,
         LiveStreamAccount::kRtmpSchemeMessage},
        {"no path", "vardlo://app/v1?service=1&name=a&link=rtmp%3A%2F%2Fh&key=k", Outcome::Refused,
         LiveStreamAccount::kRtmpHostOrPathMessage},
        {"service 9", "vardlo://app/v1?service=9&name=a&link=rtmp%3A%2F%2Fh%2Fa&key=k", Outcome::Refused, Link::kInvalidMessage},
        {"service text", "vardlo://app/v1?service=1x&name=a&link=rtmp%3A%2F%2Fh%2Fa&key=k", Outcome::Refused, Link::kInvalidMessage},
        {"video 17", "vardlo://app/v1?service=1&name=a&link=rtmp%3A%2F%2Fh%2Fa&key=k&video=17", Outcome::Refused, Link::kInvalidMessage},
        {"10 kB name", "vardlo://app/v1?service=1&name=" + big + "&link=rtmp%3A%2F%2Fh%2Fa&key=k", Outcome::Refused,
         Link::kInvalidMessage},
        {"bad escape", "vardlo://app/v1?service=1&name=a%zz&link=rtmp%3A%2F%2Fh%2Fa&key=k", Outcome::Refused, Link::kInvalidMessage},
        {"cut escape", "vardlo://app/v1?service=1&name=a&link=rtmp%3A%2F%2Fh%2Fa&key=k%2", Outcome::Refused, Link::kInvalidMessage},
        {"not UTF-8", "vardlo://app/v1?service=1&name=%FF%FE&link=rtmp%3A%2F%2Fh%2Fa&key=k", Outcome::Refused, Link::kInvalidMessage},
        {"control character", "vardlo://app/v1?service=1&name=a%0Ab&link=rtmp%3A%2F%2Fh%2Fa&key=k", Outcome::Refused,
         Link::kInvalidMessage},
        // Format characters would rearrange or hide the question's text.
        {"right-to-left override in the name", "vardlo://app/v1?service=1&name=a%E2%80%AEb&link=rtmp%3A%2F%2Fh%2Fa&key=k",
         Outcome::Refused, Link::kInvalidMessage},
        {"left-to-right embedding in the key", "vardlo://app/v1?service=1&name=a&link=rtmp%3A%2F%2Fh%2Fa&key=k%E2%80%AA",
         Outcome::Refused, Link::kInvalidMessage},
        {"line separator in the name", "vardlo://app/v1?service=1&name=a%E2%80%A8b&link=rtmp%3A%2F%2Fh%2Fa&key=k",
         Outcome::Refused, Link::kInvalidMessage},
        {"line break in the server link", "vardlo://app/v1?service=1&name=a&link=rtmp%3A%2F%2Fh%2Fa%0A&key=k",
         Outcome::Refused, Link::kInvalidMessage},
        {"isolate in the user name", "vardlo://app/v1?service=5&name=a&link=rtmp%3A%2F%2Fh%2Fa&key=k&user=%E2%81%A6u&pass=p",
         Outcome::Refused, Link::kInvalidMessage},
        {"pop isolate in the name", "vardlo://app/v1?service=1&name=a%E2%81%A9&link=rtmp%3A%2F%2Fh%2Fa&key=k",
         Outcome::Refused, Link::kInvalidMessage},
        {"byte order mark in the name", "vardlo://app/v1?service=1&name=%EF%BB%BFa&link=rtmp%3A%2F%2Fh%2Fa&key=k",
         Outcome::Refused, Link::kInvalidMessage},
        {"bad escape in the server link", "vardlo://app/v1?service=1&name=a&link=rtmp%3A%2F%2Fh%2Fa%zz&key=k",
         Outcome::Refused, Link::kInvalidMessage},
    };
    for (const auto& c : cases) {
        const Link::Reading reading = Link::read(c.link);
        // The case name labels each failure, so one bad row does not hide the others.
        EXPECT_EQ(reading.outcome, c.outcome) << c.name;
        EXPECT_EQ(reading.message, QString::fromLatin1(c.message)) << c.name;
    }
}

// The longest texts the account's fields keep, in scripts whose letters take one
// to three UTF-8 bytes (or four for a pair of surrogates), written into a link,
// handed from a second start to the running one, read back, shared again and read
// again: every hop keeps the whole account.
TEST(LiveStreamAccountLink, TheLongestAccountsInEveryScriptRoundTripWhole) {
    struct Script {
        const char* name;
        const char* letters;
    };
    const Script scripts[] = {
        {"latin", "Club Alpha "},
        {"arabic", "\u0646\u0627\u062f\u064a \u0627\u0644\u0641\u062c\u0631 "},
        {"devanagari", "\u0915\u094d\u0932\u092c \u0905\u0932\u094d\u092b\u093e "},
        // Written with the zero-width non-joiner inside its words.
        {"persian", "\u0628\u0627\u0634\u06af\u0627\u0647\u200c\u0647\u0627\u06cc \u0645\u06cc\u200c\u0631\u0648\u06cc\u0645 "},
        {"cjk", "\u6771\u4eac\u30b9\u30dd\u30fc\u30c4\u30af\u30e9\u30d6"},
        {"emoji", "\U0001F3C0\U0001F3D2"},
    };
    // Blanks only where the field's text may hold them: a server link has none.
    const auto longest = [](const QString& start, const char* letters, qsizetype length) {
        // A non-empty start marks a server link, whose filler loses its blanks. With an empty
        // start, the letters are used as written.
        const QString words = start.isEmpty() ? QString::fromUtf8(letters) : QString::fromUtf8(letters).remove(' ');
        QString text = start;
        while (text.size() < length) text += words;
        text.truncate(length);
        if (text.back().isSpace() || text.back().isHighSurrogate()) text.back() = QLatin1Char('X');
        return text;
    };
    QTemporaryDir dir;
    const QString socket = QDir(dir.path()).filePath("v.sock");
    // The running instance listens on a socket in the temporary directory. The spy collects every
    // message a second start sends it.
    SingleInstance running(socket);
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::messageReceived);
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        LiveStreamAccount account(longest({}, script.letters, Link::kMaxValueLength));
        account.type = 5;
        // As the account's fields keep a server link: ending in "/".
        account.setStreamLink(longest("rtmps://ingest.example.net/", script.letters, Link::kMaxValueLength - 1));
        account.key = longest({}, script.letters, Link::kMaxValueLength);
        account.videoQuality = 16;
        account.audioQuality = 3;
        LiveStreamAccount shared = account;
        // The account read back is written again on the second hop, so anything lost or changed by
        // reading would show up there.
        for (const char* hop : {"written", "shared again"}) {
            SCOPED_TRACE(hop);
            const QString link = Link::linkForAccount(shared, true);
            // Even with every field at its longest, the written link stays within the link limit.
            EXPECT_LE(link.size(), Link::kMaxLinkLength);
            received.clear();
            // The second start sends from another thread, so this thread is free to run the event
            // loop inside received.wait() while the message arrives.
            auto sent = std::async(std::launch::async, [&] { return SingleInstance(socket).sendToRunningInstance({link}); });
            while (received.isEmpty() && received.wait(60000)) {}  // a bound on a stuck test only
            ASSERT_TRUE(sent.get());
            ASSERT_EQ(received.size(), 1) << "the second start's link reached the running one";
            // What arrives must be the exact text that was sent, before it is even read.
            EXPECT_EQ(received.at(0).at(0).toString(), link);
            const Link::Reading reading = Link::read(received.at(0).at(0).toString());
            ASSERT_EQ(reading.outcome, Outcome::Accepted)
                << link.size() << " characters: " << reading.message.toStdString();
            EXPECT_EQ(reading.account.name, account.name);
            EXPECT_EQ(reading.account.key, account.key);
            // Character for character: a server changed in any way streams somewhere else.
            EXPECT_EQ(reading.account.streamLink(), account.streamLink());
            // The next hop shares the account as read, not the original one.
            shared = reading.account;
        }
    }
}

// Every server an account's field keeps arrives as it was shared, character for
// character, whichever way the link comes (read where it was opened, or handed
// from a second start to the running one), and again when the copy is shared:
// a server changed in any way is another application on the server.
TEST(LiveStreamAccountLink, EveryServerArrivesAsItWasShared) {
    const struct {
        const char* name;
        const char* server;
        // With no arrives value, the server is expected back exactly as written.
        const char* arrives;  // null: as shared
    } cases[] = {
        {"arabic application", "rtmp://127.0.0.1:1935/live/ملعب/", nullptr},
        {"cjk application", "rtmps://ingest.example.net/東京/スポーツ/", nullptr},
        {"cyrillic application", "rtmp://ingest.example.net/спорт/", nullptr},
        {"devanagari application", "rtmp://ingest.example.net/खेल/", nullptr},
        {"emoji application", "rtmp://ingest.example.net/live🏀/", nullptr},
        {"non-Latin host", "rtmp://ملعب.example/live/", nullptr},
        {"blank in the application", "rtmp://ingest.example.net/my live/", nullptr},
        {"percent signs typed by the user", "rtmp://ingest.example.net/a%zz/b%41/%D9%85/", nullptr},
        {"query of the server", "rtmp://ingest.example.net/live/?token=م 1&x=%2B/", nullptr},
        {"credentials leave, the rest stays", "rtmp://me:pw@ingest.example.net/ملعب/",
         "rtmp://ingest.example.net/ملعب/"},
    };
    QTemporaryDir dir;
    const QString socket = QDir(dir.path()).filePath("v.sock");
    SingleInstance running(socket);
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::messageReceived);
    for (const auto& c : cases) {
        LiveStreamAccount account("Club");
        account.type = 5;
        account.setStreamLink(QString::fromUtf8(c.server));
        account.key = "k1";
        const QString arrives = QString::fromUtf8(c.arrives ? c.arrives : c.server);
        // Each server is tried both ways: read directly, and handed over through the running
        // instance first.
        for (const bool handedOver : {false, true}) {
            LiveStreamAccount shared = account;
            for (const char* hop : {"shared", "shared again"}) {
                SCOPED_TRACE(std::string(c.name) + (handedOver ? ", handed over, " : ", opened, ") + hop);
                QString link = Link::linkForAccount(shared, true);
                if (handedOver) {
                    received.clear();
                    auto sent = std::async(std::launch::async, [&] { return SingleInstance(socket).sendToRunningInstance({link}); });
                    while (received.isEmpty() && received.wait(60000)) {}  // a bound on a stuck test only
                    ASSERT_TRUE(sent.get());
                    ASSERT_EQ(received.size(), 1);
                    // The link read is the text that arrived, not the one that was written.
                    link = received.at(0).at(0).toString();
                }
                const Link::Reading reading = Link::read(link);
                ASSERT_EQ(reading.outcome, Outcome::Accepted) << reading.message.toStdString();
                EXPECT_EQ(reading.account.streamLink(), arrives);
                EXPECT_EQ(reading.account.key, "k1");
                shared = reading.account;
            }
        }
    }
}

// The characters the account's fields keep, a link carries back: names, keys and
// credentials with the format characters words are written with.
TEST(LiveStreamAccountLink, TextsWithTheFormatCharactersOfWordsRoundTrip) {
    // The characters here are accepted, while the refused cases above reject overrides,
    // embeddings, isolates, separators and byte order marks.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"soft hyphen", "Fußball­club"},
        {"right-to-left mark", "نادي الفجر‏ FC"},
        {"left-to-right mark", "Club‎ ملعب"},
        {"Arabic letter mark", "١؜-٢"},
        {"word joiner", "Sport⁠TV"},
        {"zero-width space", "สโมสร​กีฬา"},
        {"zero-width non-joiner", "می‌رویم"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        LiveStreamAccount account(text);
        account.type = 5;
        account.setStreamLink("rtmp://ingest.example.net/" + text + "/");
        account.key = text;
        // User and pass parameters are appended to the written link, percent-encoded, so the
        // reader's checks also run over credentials holding these characters.
        const QString link = Link::linkForAccount(account, true) + "&user=" + QUrl::toPercentEncoding(text) +
                             "&pass=" + QUrl::toPercentEncoding(text);
        const Link::Reading reading = Link::read(link);
        ASSERT_EQ(reading.outcome, Outcome::Accepted) << reading.message.toStdString();
        EXPECT_EQ(reading.account.name, text);
        EXPECT_EQ(reading.account.key, text);
        // The server link holds the same characters between slashes and must come back whole.
        EXPECT_EQ(reading.account.streamLink(), account.streamLink());
        EXPECT_EQ(reading.account.username, text);
        EXPECT_EQ(reading.account.password, text);
    }
}

// The other ways a server reaches an account keep it as written too: the
// basketball set-up link's "rtmpLink" and a partner service's publish link.
TEST(LiveStreamAccountLink, ServersFromPublishLinksAreKeptAsWritten) {
    const struct {
        const char* name;
        const char* publish;
        const char* server;
        const char* key;
    } cases[] = {
        {"arabic application", "rtmp://127.0.0.1:1935/\u0645\u0644\u0639\u0628/k1", "rtmp://127.0.0.1:1935/\u0645\u0644\u0639\u0628/", "k1"},
        {"cjk application and key", "rtmps://ingest.example.net/\u6771\u4eac/\u30ad\u30fc", "rtmps://ingest.example.net/\u6771\u4eac/",
         "\u30ad\u30fc"},
        {"escapes stay as written", "rtmp://h.example/a%41/k%2B1", "rtmp://h.example/a%41/", "k%2B1"},
        {"credentials leave", "rtmp://me:pw@h.example/\u0645\u0644\u0639\u0628/k1", "rtmp://h.example/\u0645\u0644\u0639\u0628/", "k1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The set-up reader takes its parameters as a name-to-value map; only rtmpLink is given
        // here.
        const BasketballSetupLink::Reading setup = BasketballSetupLink::read({{"rtmpLink", QString::fromUtf8(c.publish)}});
        ASSERT_TRUE(setup.accepted) << setup.message.toStdString();
        ASSERT_TRUE(setup.account);
        EXPECT_EQ(setup.account->streamLink(), QString::fromUtf8(c.server));
        EXPECT_EQ(setup.account->key, QString::fromUtf8(c.key));
        // The partner path must split the same publish link into the same server and key.
        const std::optional<LiveStreamAccount> partner = LiveStreamAccount::createAccountFromRtmpLink(QString::fromUtf8(c.publish));
        ASSERT_TRUE(partner);
        EXPECT_EQ(partner->streamLink(), QString::fromUtf8(c.server));
        EXPECT_EQ(partner->key, QString::fromUtf8(c.key));
    }
}
