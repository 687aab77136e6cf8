// The live path against the local fake API: a broadcast is created with a
// bound stream, its stream's status read, taken live and completed, and
// deleted; with the request bodies and parameters the platform expects.
#include "YouTubeApiFixture.h"

#include <QJsonArray>

namespace {

// Drives YouTubeApi against the fixture's fake server and checks both sides of every call: the
// requests the server recorded (path, method, query parameters, bearer header, JSON body) and the
// Result handed to the completion. Each test builds its API with signedInApi or makeApi, runs an
// asynchronous call through await or event_loop::runUntil, then reads server.requestsTo to see
// what was sent. The create helper fixes one schedule, description, privacy and bit rate so the
// tests compare the same bodies. Server state such as stream status, canned failures and seeded
// broadcasts is set before the calls that read it.
class YouTubeLiveBroadcast : public YouTubeApiFixture {
protected:
    // Wraps createEvent so a test can block on it: await hands in a completion and returns the
    // Result that completion received. The start is built in UTC, which is why the sent
    // scheduledStartTime ends in Z.
    Result<YouTubeLiveEvent> create(YouTubeApi& api, const QString& title = "Final: Lions v Bears") {
        const QDateTime start(QDate(2026, 12, 15), QTime(18, 30), Qt::UTC);
        return await<YouTubeLiveEvent>([&](auto done) {
            // 2500000 is the bit rate; the stream insert still asks for 720p, as the assertion on
            // its resolution notes.
            api.createEvent(title, "Court 2, live from the club", start, "unlisted", 2500000, done);
        });
    }
};

TEST_F(YouTubeLiveBroadcast, ABroadcastIsCreatedGoesLiveCompletesAndIsDeleted) {
    auto api = signedInApi();
    // create makes the broadcast, then a stream, then binds them, so all three requests are
    // recorded once the result arrives.
    const auto created = create(*api);
    ASSERT_TRUE(created.ok()) << created.errorText().toStdString();
    const YouTubeLiveEvent& event = created.value();

    // The three requests, with the bodies and parts the platform documents.
    const auto inserts = server.requestsTo("/liveBroadcasts", "POST");
    // The size is asserted before [0] is read, so a missing request stops the test instead of
    // indexing an empty list.
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0].param("part"), "snippet,status,contentDetails");
    // The key comes from the fixture's config, so this holds whatever api_key the fixture
    // supplied.
    EXPECT_EQ(inserts[0].param("key"), config["api_key"].toStdString());
    EXPECT_EQ(inserts[0].authorization, "Bearer access-1");
    const QJsonObject broadcast = inserts[0].json();
    EXPECT_EQ(broadcast["kind"].toString(), "youtube#liveBroadcast");
    EXPECT_EQ(broadcast["snippet"]["title"].toString(), "Final: Lions v Bears");
    EXPECT_EQ(broadcast["snippet"]["description"].toString(), "Court 2, live from the club");
    // The 18:30 UTC start is sent as ISO 8601 with milliseconds and a Z suffix: 18:30 becomes
    // T18:30:00.000Z.
    EXPECT_EQ(broadcast["snippet"]["scheduledStartTime"].toString(), "2026-12-15T18:30:00.000Z");
    EXPECT_EQ(broadcast["status"]["privacyStatus"].toString(), "unlisted");
    // isBool is asserted first because toBool on a missing field also gives false; without it an
    // absent enableMonitorStream would pass the next line.
    ASSERT_TRUE(broadcast["contentDetails"]["monitorStream"]["enableMonitorStream"].isBool());
    EXPECT_FALSE(broadcast["contentDetails"]["monitorStream"]["enableMonitorStream"].toBool());

    const auto streams = server.requestsTo("/liveStreams", "POST");
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].param("part"), "snippet,cdn");
    const QJsonObject stream = streams[0].json();
    EXPECT_EQ(stream["kind"].toString(), "youtube#liveStream");
    EXPECT_EQ(stream["snippet"]["title"].toString(), "Final: Lions v Bears");
    EXPECT_EQ(stream["cdn"]["ingestionType"].toString(), "rtmp");
    EXPECT_EQ(stream["cdn"]["resolution"].toString(), "720p") << "the bit rate is not used";
    EXPECT_EQ(stream["cdn"]["frameRate"].toString(), "30fps");

    const auto binds = server.requestsTo("/liveBroadcasts/bind", "POST");
    ASSERT_EQ(binds.size(), 1u);
    // The bind takes both ids as query parameters, the ones the fake returned for the two inserts,
    // joining the broadcast just made to the stream just made.
    EXPECT_EQ(binds[0].param("part"), "id,contentDetails, snippet");
    EXPECT_EQ(binds[0].param("id"), "bc-1");
    EXPECT_EQ(binds[0].param("streamId"), "st-2");

    // The event as the live screen uses it.
    EXPECT_EQ(event.getIdentifier(), "bc-1");
    EXPECT_EQ(event.getTitle(), "Final: Lions v Bears");
    EXPECT_EQ(event.streamId(), "st-2");
    EXPECT_EQ(event.streamName, "key-st-2");
    EXPECT_EQ(event.rtmpServerUrl, "rtmp://127.0.0.1:1935/live2");
    // The stream name is the ingest key, and the backup address is the server URL followed by a
    // slash and that key.
    EXPECT_EQ(event.backupIngestionAddress, "rtmp://127.0.0.1:1935/live2/key-st-2");
    EXPECT_EQ(event.resolution, "720p");
    EXPECT_EQ(event.liveChatId(), "chat-bc-1");
    EXPECT_EQ(event.getThumbUrl(), "https://i.ytimg.com/vi/bc-1/mqdefault_live.jpg");
    EXPECT_EQ(api->watchLink(event), "https://www.youtube.com/watch?v=bc-1");
    // startTime formats in the zone it is given; with UTC the scheduled 18:30 comes back as date,
    // space, time, without the T, milliseconds or Z of the sent form.
    EXPECT_EQ(event.startTime(QTimeZone::utc()), "2026-12-15 18:30:00");

    // Before any picture arrives the stream is not ready and the broadcast cannot go live.
    auto status = await<QString>([&](auto done) { api->getStreamStatus(event.streamId(), done); });
    ASSERT_TRUE(status.ok()) << status.errorText().toStdString();
    EXPECT_EQ(status.value(), "inactive");
    EXPECT_EQ(server.requestsTo("/liveStreams", "GET").back().param("part"), "status");
    // Going live before the stream is ready is refused by the fake with HTTP 403; the API turns
    // that into a message naming the status and quoting the platform's own reason.
    auto early = await<void>([&](auto done) { api->startEvent(event.getIdentifier(), done); });
    ASSERT_FALSE(early.ok());
    EXPECT_EQ(early.errorText(), "YouTube refused going live (HTTP 403). Check that live streaming is enabled for the "
                                 "channel and that the daily quota is not used up. YouTube says: \"Invalid "
                                 "transition\"");

    // From here the stream counts as ready, so the same status read now returns ready and the
    // transitions below are accepted.
    server.setStreamsStatus("ready");
    status = await<QString>([&](auto done) { api->getStreamStatus(event.streamId(), done); });
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(status.value(), "ready");
    // getLiveStream returns the raw stream JSON, asked with cdn and status, and its ingest key
    // matches the event's streamName.
    const auto stream2 = await<QJsonObject>([&](auto done) { api->getLiveStream(event.streamId(), done); });
    ASSERT_TRUE(stream2.ok());
    EXPECT_EQ(stream2.value()["cdn"]["ingestionInfo"]["streamName"].toString(), "key-st-2");
    EXPECT_EQ(server.requestsTo("/liveStreams", "GET").back().param("part"), "cdn,status");

    // The transitions run in the order testing, live, complete, and the fake's stored status is
    // read after each one.
    EXPECT_TRUE(await<void>([&](auto done) { api->prepareEvent("bc-1", done); }).ok());
    EXPECT_EQ(server.broadcastStatus("bc-1"), "testing");
    EXPECT_TRUE(await<void>([&](auto done) { api->startEvent("bc-1", done); }).ok());
    EXPECT_EQ(server.broadcastStatus("bc-1"), "live");
    // No method is given, so requestsTo returns transitions of every method; back() is the latest,
    // the one startEvent sent.
    const auto transition = server.requestsTo("/liveBroadcasts/transition").back();
    EXPECT_EQ(transition.param("broadcastStatus"), "live");
    EXPECT_EQ(transition.param("part"), "status");
    EXPECT_TRUE(await<void>([&](auto done) { api->endEvent("bc-1", done); }).ok());
    EXPECT_EQ(server.broadcastStatus("bc-1"), "complete");

    EXPECT_TRUE(await<void>([&](auto done) { api->deleteEventWithId("bc-1", done); }).ok());
    EXPECT_FALSE(server.broadcastStatus("bc-1").has_value());
    // Deleting the same id again fails with NotFound, so a caller can tell an already gone
    // broadcast from a success.
    const auto gone = await<void>([&](auto done) { api->deleteEventWithId("bc-1", done); });
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(gone.errorCode(), int(YouTubeFailure::NotFound));
}

TEST_F(YouTubeLiveBroadcast, AFailedStepDeletesWhatTheEarlierStepsMade) {
    struct Case {
        const char* name;
        std::string pathEnd;
        std::string method;
        size_t streamsMade;  // and so deleted again
    };
    // When the stream insert fails only the broadcast exists, so one broadcast delete and no
    // stream delete; when the bind fails both exist, so one of each.
    const Case cases[] = {
        {"the stream cannot be made", "/liveStreams", "POST", 0},
        {"the stream cannot be bound", "/liveBroadcasts/bind", "POST", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto api = signedInApi();
        // The canned 500 is for the given path and method only; the deletes that follow use DELETE
        // and are answered normally.
        server.cannedOnce(c.pathEnd, {500, R"({"error":{"code":500,"message":"Backend Error"}})"}, c.method);
        // The server outlives the loop, so counts are taken before each case and the case's own
        // requests are compared as a difference.
        const size_t before = server.broadcastCount();
        const size_t broadcastDeletesBefore = server.requestsTo("/liveBroadcasts", "DELETE").size();
        const size_t streamDeletesBefore = server.requestsTo("/liveStreams", "DELETE").size();
        const auto created = create(*api);
        ASSERT_FALSE(created.ok());
        // A 500 from the platform surfaces under this prefix, whichever step failed.
        EXPECT_TRUE(created.errorText().startsWith("YouTube had a problem with ")) << created.errorText().toStdString();
        // The deletes are sent together and may arrive in either order: both
        // are waited for (the bound only ends a stuck test).
        const size_t broadcastDeletes = broadcastDeletesBefore + 1;
        const size_t streamDeletes = streamDeletesBefore + c.streamsMade;
        // runUntil gives up after its bound and returns false; all three conditions must hold
        // together, the last meaning the broadcast count is back where it started.
        EXPECT_TRUE(event_loop::runUntil([&] {
            return server.requestsTo("/liveBroadcasts", "DELETE").size() >= broadcastDeletes &&
                   server.requestsTo("/liveStreams", "DELETE").size() >= streamDeletes &&
                   server.broadcastCount() == before;
        })) << "no half-made broadcast is left on the channel";
        // Exact counts after the wait: a repeated delete would go past the thresholds that
        // runUntil accepted with >=.
        EXPECT_EQ(server.requestsTo("/liveBroadcasts", "DELETE").size(), broadcastDeletes);
        const auto deletes = server.requestsTo("/liveStreams", "DELETE");
        ASSERT_EQ(deletes.size(), streamDeletes);
        // The bound-stream case also removed its stream.
        if (c.streamsMade > 0) {
            // deletes.back() is the stream delete just sent; its id has to disappear from the
            // fake's stream store.
            EXPECT_TRUE(event_loop::runUntil([&] { return !server.hasStream(deletes.back().param("id")); }));
        }
    }
}

TEST_F(YouTubeLiveBroadcast, WithoutACompletionCreateSendsNothingAndATransitionIsStillSent) {
    auto api = signedInApi();
    // With an empty completion createEvent sends no request; the two calls after it, also without
    // completions, still send theirs.
    api->createEvent("Title", "", QDateTime::currentDateTimeUtc(), "public", 0, {});
    // true gives the seeded broadcast a stream, and the active stream status lets it be moved to
    // live.
    server.addBroadcast("made-elsewhere", "Earlier", true);
    server.setStreamsStatus("active");
    api->changeBroadcast("made-elsewhere", "live");
    api->deleteEventWithId("no-such-one");
    // The unknown id still produces a DELETE request; its failure has no completion to reach.
    ASSERT_TRUE(event_loop::runUntil([&] { return server.requestsTo("/liveBroadcasts", "DELETE").size() == 1; }));
    EXPECT_TRUE(event_loop::runUntil([&] { return server.broadcastStatus("made-elsewhere") == "live"; }));
    // Checked after both waits, so createEvent had as much time as the other calls to send
    // something.
    EXPECT_TRUE(server.requestsTo("/liveBroadcasts", "POST").empty());
    EXPECT_TRUE(server.requestsTo("/liveStreams", "POST").empty());
}

TEST_F(YouTubeLiveBroadcast, IdsAndTextsReachThePlatformIntactAndAddNoParameters) {
    auto api = signedInApi();
    // Each of &, part=, +, space, #, /, ?, a percent sequence and a non-ASCII letter would split,
    // add, end or alter a query parameter if the id went into the URL unescaped.
    const QString tricky = "a&part=snippet+x y#z/%41?ü";
    (void)await<void>([&](auto done) { api->deleteEventWithId(tricky, done); });
    const auto deletes = server.requestsTo("/liveBroadcasts", "DELETE");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].param("id"), tricky.toStdString());
    // The part=snippet inside the id must not turn into a parameter of its own.
    EXPECT_EQ(deletes[0].params.count("part"), 0u);

    // Quotes, an ampersand and angle brackets must survive JSON encoding unchanged.
    const auto created = create(*api, "Title \"with\" quotes & <tags>");
    ASSERT_TRUE(created.ok());
    const QJsonObject sent = server.requestsTo("/liveBroadcasts", "POST")[0].json();
    EXPECT_EQ(sent["snippet"]["title"].toString(), "Title \"with\" quotes & <tags>");
}

TEST_F(YouTubeLiveBroadcast, AnAccessTokenThatIsRefusedIsRenewedOnceAndTheRequestSentAgain) {
    // access-expired is not among the fake's tokens, so the first request is refused, and
    // refresh-1 renews to access-renewed.
    server.setTokens("access-fresh", "refresh-1", "access-renewed");
    auto api = signedInApi("access-expired", "refresh-1");
    server.addBroadcast("b1", "Final", true);
    server.setStreamsStatus("ready");
    // st-b1 is the stream of the seeded broadcast b1.
    const auto status = await<QString>([&](auto done) { api->getStreamStatus("st-b1", done); });
    ASSERT_TRUE(status.ok()) << status.errorText().toStdString();
    EXPECT_EQ(status.value(), "ready");

    const auto renewals = server.requestsTo("/token");
    ASSERT_EQ(renewals.size(), 1u);
    EXPECT_EQ(renewals[0].param("grant_type"), "refresh_token");
    EXPECT_EQ(renewals[0].param("refresh_token"), "refresh-1");
    EXPECT_EQ(renewals[0].param("client_id"), config["client_id"].toStdString());
    const auto asks = server.requestsTo("/liveStreams", "GET");
    // Two GETs: the refused one with the expired token, then the same request resent with the
    // renewed token after a single renewal.
    ASSERT_EQ(asks.size(), 2u);
    EXPECT_EQ(asks[0].authorization, "Bearer access-expired");
    EXPECT_EQ(asks[1].authorization, "Bearer access-renewed");
    // The renewed access is kept for the next start, with the refresh token it came from.
    const auto kept = YouTubeTokens::load(secrets);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->accessToken, "access-renewed");
    EXPECT_EQ(kept->refreshToken, "refresh-1");
}

TEST_F(YouTubeLiveBroadcast, ARefusedRenewalEndsInAFailureAskingToSignInAgain) {
    server.setTokens("access-fresh", "refresh-current", "access-renewed");
    auto api = signedInApi("access-expired", "refresh-revoked");
    const auto status = await<QString>([&](auto done) { api->getStreamStatus("st-1", done); });
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.errorCode(), int(YouTubeFailure::NotSignedIn));
    EXPECT_EQ(status.errorText(), "YouTube no longer accepts the sign-in. Sign in to YouTube again.");
    // One renewal and one API request: the refusal ends the call instead of renewing again.
    EXPECT_EQ(server.requestsTo("/token").size(), 1u) << "renewed once, not in a loop";
    EXPECT_EQ(server.requestsTo("/liveStreams").size(), 1u);
    // The refused sign-in is gone, here and for the next start: nothing more is sent with it.
    EXPECT_FALSE(api->isAuthorized());
    EXPECT_FALSE(secrets.value("google_auth").has_value());
    // A new API built from the same secrets is also signed out, so the refused sign-in was removed
    // from the store, not just from this object.
    EXPECT_FALSE(makeApi()->isAuthorized());
    // The call after the refusal fails at once: neither the token nor the stream request count
    // grows.
    const auto again = await<QString>([&](auto done) { api->getStreamStatus("st-1", done); });
    EXPECT_EQ(again.errorCode(), int(YouTubeFailure::NotSignedIn));
    EXPECT_EQ(server.requestsTo("/token").size(), 1u);
    EXPECT_EQ(server.requestsTo("/liveStreams").size(), 1u);
}

TEST_F(YouTubeLiveBroadcast, NotSignedInNothingIsSentAndTheUserIsToldToSignIn) {
    auto api = makeApi();
    // makeApi has no stored sign-in here, so create fails before any request, including a token
    // renewal.
    const auto created = create(*api);
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.errorCode(), int(YouTubeFailure::NotSignedIn));
    EXPECT_EQ(created.errorText(), "Vardlo is not signed in to YouTube. Sign in to YouTube and try again.");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(YouTubeLiveBroadcast, TheBroadcastListWaitsForItsStreamLookUps) {
    auto api = signedInApi();
    server.addBroadcast("b1", "With a stream", true);
    server.addBroadcast("b2", "Without a stream", false);
    server.addBroadcast("b3", "Another with a stream", true);
    // maxResults comes from the second number, 25; the page is only returned after every broadcast
    // with a stream has its stream looked up.
    const auto page = await<YouTubeEventPage>([&](auto done) { api->getEventList(3, 25, "", done); });
    ASSERT_TRUE(page.ok()) << page.errorText().toStdString();
    ASSERT_EQ(page.value().events.size(), 3);
    EXPECT_EQ(page.value().events[0].streamName, "key-b1");
    EXPECT_EQ(page.value().events[1].getTitle(), "Without a stream");
    // A broadcast without a stream stays in the list, in order, with an empty stream name.
    EXPECT_TRUE(page.value().events[1].streamName.isEmpty());
    EXPECT_EQ(page.value().events[2].rtmpServerUrl, "rtmp://127.0.0.1:1935/live2");
    const auto list = server.requestsTo("/liveBroadcasts", "GET").front();
    EXPECT_EQ(list.param("broadcastStatus"), "all");
    EXPECT_EQ(list.param("maxResults"), "25");
    EXPECT_EQ(list.param("part"), "id,contentDetails,snippet");
}

TEST_F(YouTubeLiveBroadcast, ChannelAndViewerReadsTolerateMissingNullAndTextNumbers) {
    auto api = signedInApi();
    bool enabled = true;
    bool answered = false;
    // The status object is empty and the title contains a line break, to check both reads below.
    server.setChannel(QJsonObject{{"id", "UC1"}, {"snippet", QJsonObject{{"title", "Club\nTV"}}}, {"status", QJsonObject{}}});
    api->checkIsLiveStreamingEnabled([&](bool on) { enabled = on, answered = true; });
    ASSERT_TRUE(event_loop::runUntil([&] { return answered; }));
    // With status present but no longUploadsStatus, streaming counts as disabled.
    EXPECT_FALSE(enabled) << "no longUploadsStatus: not enabled";
    EXPECT_EQ(server.requestsTo("/channels").back().param("part"), "id, status");
    EXPECT_EQ(server.requestsTo("/channels").back().param("mine"), "true");
    const auto title = await<QString>([&](auto done) { api->getChannelTitle(done); });
    ASSERT_TRUE(title.ok());
    // The line break in the channel title comes back as a space: Club, newline, TV becomes Club
    // TV.
    EXPECT_EQ(title.value(), "Club TV");

    struct Case {
        const char* name;
        QJsonObject video;
        int64_t viewers;
    };
    // A number or numeric text is read as the count; null, missing details and details that are
    // not an object all give 0, and the call still succeeds.
    const Case cases[] = {
        {"number", QJsonObject{{"id", "v"}, {"liveStreamingDetails", QJsonObject{{"concurrentViewers", 17}}}}, 17},
        {"number as text", QJsonObject{{"id", "v"}, {"liveStreamingDetails", QJsonObject{{"concurrentViewers", "42"}}}}, 42},
        {"null", QJsonObject{{"id", "v"}, {"liveStreamingDetails", QJsonObject{{"concurrentViewers", QJsonValue::Null}}}}, 0},
        {"no live details", QJsonObject{{"id", "v"}, {"status", QJsonObject{{"privacyStatus", "public"}}}}, 0},
        {"details of the wrong type", QJsonObject{{"id", "v"}, {"liveStreamingDetails", "x"}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setVideo(c.video);
        const auto viewers = await<int64_t>([&](auto done) { api->getCountViewers("v", done); });
        ASSERT_TRUE(viewers.ok());
        EXPECT_EQ(viewers.value(), c.viewers);
    }
}

TEST_F(YouTubeLiveBroadcast, TheLiveChatIsReadInOrderWithItsPageAndPollingInterval) {
    auto api = signedInApi();
    const auto page = await<YouTubeCommentPage>([&](auto done) { api->getCommentsList("chat-b1", "GKy", done); });
    ASSERT_TRUE(page.ok()) << page.errorText().toStdString();
    ASSERT_EQ(page.value().comments.size(), 2);
    const YouTubeComment& first = page.value().comments[0];
    EXPECT_EQ(first.text, "Go Lions!");
    EXPECT_EQ(first.authorName, "Ada");
    EXPECT_EQ(first.profileImageUrl, "https://yt3.ggpht.com/a.jpg");
    // Milliseconds of the publish time are kept: .123 survives into the QDateTime.
    EXPECT_EQ(first.published, QDateTime(QDate(2026, 12, 15), QTime(18, 31, 5, 123), Qt::UTC));
    // The second canned message has null fields; it is kept with empty text rather than dropped.
    EXPECT_TRUE(page.value().comments[1].text.isEmpty()) << "a message with null fields is kept, empty";
    EXPECT_EQ(page.value().nextPageToken, "GKz");
    // The next page token and the polling interval come straight from the chat page the fake
    // returns.
    EXPECT_EQ(page.value().pollingIntervalMillis, 5000);
    const auto asked = server.requestsTo("/liveChat/messages").back();
    EXPECT_EQ(asked.param("liveChatId"), "chat-b1");
    EXPECT_EQ(asked.param("pageToken"), "GKy");
    EXPECT_EQ(asked.param("part"), "id, snippet, authorDetails");
}

TEST_F(YouTubeLiveBroadcast, AThumbnailIsUploadedToTheUploadAddressWithItsType) {
    auto withoutUploads = signedInApi();
    const QByteArray image("\x89PNG\r\n\x1a\n-picture-", 18);
    // Without upload_base the call fails as NotConfigured and sends nothing.
    const auto refused = await<void>([&](auto done) { withoutUploads->setThumbnails(image, "v1", "image/png", done); });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.errorCode(), int(YouTubeFailure::NotConfigured));
    EXPECT_TRUE(server.requests().empty());

    config["upload_base"] = server.base() + "/upload/youtube/v3";
    // makeApi picks up the sign-in signedInApi stored, so this API is signed in and built with the
    // new upload_base.
    auto api = makeApi();
    const auto set = await<void>([&](auto done) { api->setThumbnails(image, "v1", "image/png", done); });
    ASSERT_TRUE(set.ok()) << set.errorText().toStdString();
    const auto uploads = server.requestsTo("/upload/youtube/v3/thumbnails/set", "POST");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].param("videoId"), "v1");
    // The body is the image bytes exactly, with the video id only in the query.
    EXPECT_EQ(uploads[0].body, image.toStdString());
}

}  // namespace
