// The support site's texts (the web sign-in's user agent and its go-live
// page) are outside input: random and mutated replies under the sanitizers.
// No crash, and what is accepted is one line of printable text of bounded
// length; a go-live page is an https address.
#include "FuzzInputs.h"

#include "settings_screen/WebFlowTexts.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {
std::vector<QByteArray> supportSiteSeeds() {
    return {
        WebFlowTexts::kBuiltInUserAgent,
        QByteArray(WebFlowTexts::kBuiltInUserAgent) + "\r\n",
        WebFlowTexts::kBuiltInGoLiveLink,
        "https://www.example.com/live/create?x=1#y\n",
        "https://user:pass@[::1]:443/p%20q",
        "http://example.com/\n",
        "  agent \n\nsecond line",
        "\xef\xbb\xbfhttps://\xe2\x82\xac.example/",
        QByteArray(WebFlowTexts::kMaxUserAgentLength, 'a'),
        QByteArray(WebFlowTexts::kMaxReplyBytes, 'b'),
    };
}

bool printableLine(const QString& text) {
    if (text.isEmpty() || text != text.trimmed()) return false;
    for (const QChar c : text)
        if (!c.isPrint()) return false;
    return true;
}
}  // namespace

TEST(WebFlowTextsFuzz, SupportSiteRepliesAreAcceptedOnlyAsOnePrintableLine) {
    fuzz::ByteMutator mutator(0x3eb71, supportSiteSeeds());
    const int count = fuzz::iterations(20000);
    int agents = 0, links = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray reply = mutator.next();
        if (const auto agent = WebFlowTexts::acceptedUserAgent(reply)) {
            ++agents;
            EXPECT_TRUE(printableLine(*agent) && agent->size() <= WebFlowTexts::kMaxUserAgentLength)
                << reply.left(300).toHex().toStdString();
        }
        if (const auto link = WebFlowTexts::acceptedGoLiveLink(reply)) {
            ++links;
            const QUrl url(*link, QUrl::StrictMode);
            EXPECT_TRUE(printableLine(*link) && url.isValid() && url.scheme() == "https" && !url.host().isEmpty())
                << reply.left(300).toHex().toStdString();
        }
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(agents, 0);
    EXPECT_GT(links, 0);
}
