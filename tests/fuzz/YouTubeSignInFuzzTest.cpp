// Random answers handed to a sign-in in progress, from a fixed seed: those
// without its state end nothing and exchange nothing; one with its state and
// any error text ends it with a message of one short visible line. A short
// run by default; VARDLO_FUZZ_ITERATIONS sets the count.
#include "fuzz/FuzzInputs.h"
#include "live/VisibleLine.h"
#include "live/YouTubeApiFixture.h"

namespace {

using visible_line::isOneVisibleLine;

class YouTubeSignInFuzz : public YouTubeApiFixture {};

TEST_F(YouTubeSignInFuzz, AnswersWithoutTheStateEndNothingAndAnErrorIsOneLine) {
    auto api = makeApi();
    std::optional<Result<>> signedIn;
    api->authenticate([&](Result<> r) { signedIn.emplace(std::move(r)); });
    ASSERT_TRUE(event_loop::runUntil([&] { return !opened.empty(); }));
    const QUrlQuery asked(opened.back());
    const QUrl redirect(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    const QString state = asked.queryItemValue("state", QUrl::FullyDecoded);

    fuzz::ByteMutator mutator(20261216, {"access_denied", "4/0AeaYSHb", "%41%zz%", "<b>x</b>", state.toUtf8()});
    const char* keys[] = {"state", "code", "error", "scope", "error_description", "x"};
    const auto randomRedirect = [&](bool withState) {
        QUrl url = redirect;
        QString query;
        if (withState) query = "state=" + QString::fromLatin1(QUrl::toPercentEncoding(state));
        for (int n = mutator.pick(4); n > 0; --n) {
            const char* key = keys[mutator.pick(int(std::size(keys)))];
            if (withState && QLatin1String(key) == QLatin1String("state")) continue;
            // Sometimes encoded, sometimes the raw bytes as they come.
            const QByteArray value = mutator.next();
            query += (query.isEmpty() ? "" : "&") + QString::fromLatin1(key) + "=" +
                     (mutator.pick(2) ? QString::fromLatin1(QUrl::toPercentEncoding(value)) : QString::fromLatin1(value));
        }
        url.setQuery(query);
        return url;
    };

    const int runs = fuzz::iterations(2000);
    for (int i = 0; i < runs; ++i) {
        const QUrl url = randomRedirect(false);
        // An answer that carries the sign-in's own state in any of its items is
        // not one without it (of repeated items the sign-in reads the last).
        if (QUrlQuery(url).allQueryItemValues("state", QUrl::FullyDecoded).contains(state)) continue;
        api->resumeAuthorizationFlow(url);
        ASSERT_FALSE(signedIn.has_value()) << url.toString().toStdString();
    }
    EXPECT_TRUE(server.requestsTo("/token").empty());

    // The sign-in's own state with an error of any bytes.
    QByteArray error;
    while (error.size() < 300) error += mutator.next();
    QUrl url = redirect;
    url.setQuery("state=" + QString::fromLatin1(QUrl::toPercentEncoding(state)) +
                 "&error=" + QString::fromLatin1(QUrl::toPercentEncoding(error)));
    api->resumeAuthorizationFlow(url);
    ASSERT_TRUE(signedIn.has_value());
    ASSERT_FALSE(signedIn->ok());
    EXPECT_TRUE(isOneVisibleLine(signedIn->errorText())) << signedIn->errorText().toStdString();
    EXPECT_LT(signedIn->errorText().size(), 300);
}

}  // namespace
