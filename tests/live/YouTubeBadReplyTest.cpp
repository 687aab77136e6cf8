// Every bad answer of the video platform ends as a failure with a message for
// the user, never as a success: unreadable JSON, wrong types, HTTP errors and
// a request that gets no answer at all.
#include "YouTubeApiFixture.h"

#include <algorithm>

namespace {

enum class Call { CreateEvent, StreamStatus };

struct BadReply {
    const char* name;
    Call call;
    std::string pathEnd;
    std::vector<FakeYouTubeServer::Canned> replies;  // the next answers to that path
    YouTubeFailure failure;
    QString message;  // exactly what the user sees
};

const std::string kQuota =
    R"({"error":{"code":403,"message":"The request cannot be completed because you have exceeded your <a href=\"/youtube/v3/getting-started#quota\">quota</a>.","errors":[{"reason":"quotaExceeded"}]}})";

const BadReply kBadReplies[] = {
    {"malformed JSON", Call::CreateEvent, "/liveBroadcasts", {{200, R"({"id": "bc-1", "snippet": {)"}},
     YouTubeFailure::BadReply,
     "YouTube sent an answer to creating the broadcast that Vardlo cannot read. Try again later."},
    {"an array where an object belongs", Call::CreateEvent, "/liveBroadcasts", {{200, "[1,2,3]"}},
     YouTubeFailure::BadReply,
     "YouTube sent an answer to creating the broadcast that Vardlo cannot read. Try again later."},
    {"an id of the wrong type", Call::CreateEvent, "/liveBroadcasts", {{200, R"({"id": {"x": 1}, "kind": 7})"}},
     YouTubeFailure::BadReply, "YouTube's answer to creating the broadcast named no broadcast. Try again later."},
    {"a stream without ingestion details", Call::CreateEvent, "/liveStreams",
     {{200, R"({"id": "st-9", "cdn": {"ingestionInfo": null}})"}}, YouTubeFailure::BadReply,
     "YouTube's answer to creating the broadcast's stream named no ingestion address or stream key. Try again "
     "later."},
    {"HTTP 400", Call::CreateEvent, "/liveBroadcasts",
     {{400, R"({"error":{"code":400,"message":"Invalid value for scheduledStartTime."}})"}}, YouTubeFailure::Refused,
     "YouTube refused creating the broadcast as invalid (HTTP 400). Check the title, description and privacy, then "
     "try again. YouTube says: \"Invalid value for scheduledStartTime.\""},
    {"HTTP 401 also after renewing", Call::CreateEvent, "/liveBroadcasts",
     {{401, R"({"error":{"code":401,"message":"Invalid Credentials"}})"},
      {401, R"({"error":{"code":401,"message":"Invalid Credentials"}})"}},
     YouTubeFailure::NotSignedIn,
     "YouTube no longer accepts the sign-in (creating the broadcast). Sign in to YouTube again. YouTube says: "
     "\"Invalid Credentials\""},
    {"HTTP 403, quota used up", Call::CreateEvent, "/liveBroadcasts", {{403, kQuota}}, YouTubeFailure::Refused,
     "YouTube refused creating the broadcast (HTTP 403). Check that live streaming is enabled for the channel and "
     "that the daily quota is not used up. YouTube says: \"The request cannot be completed because you have "
     "exceeded your <a href=\"/youtube/v3/getting-started#quota\">quota</a>.\""},
    {"HTTP 403 with control characters in the reason", Call::CreateEvent, "/liveBroadcasts",
     {{403, "{\"error\":{\"message\":\"\\u001b[31mThe user is not enabled\\nfor live streaming.\\u202e\"}}"}},
     YouTubeFailure::Refused,
     "YouTube refused creating the broadcast (HTTP 403). Check that live streaming is enabled for the channel and "
     "that the daily quota is not used up. YouTube says: \"[31mThe user is not enabled for live streaming.\""},
    {"HTTP 500", Call::CreateEvent, "/liveBroadcasts", {{500, ""}}, YouTubeFailure::Refused,
     "YouTube had a problem with creating the broadcast (HTTP 500). Try again in a few minutes."},
    {"HTTP 503 with a web page", Call::StreamStatus, "/liveStreams", {{503, "<html>Service Unavailable</html>"}},
     YouTubeFailure::Refused,
     "YouTube had a problem with reading the stream's status (HTTP 503). Try again in a few minutes."},
    {"no answer at all", Call::CreateEvent, "/liveBroadcasts", {{200, "", true}}, YouTubeFailure::TimedOut,
     "YouTube did not answer in time (creating the broadcast). Check the internet connection and try again."},
    {"items that are not a list", Call::StreamStatus, "/liveStreams", {{200, R"({"items": "st-1"})"}},
     YouTubeFailure::NotFound,
     "YouTube does not know the stream asked for (reading the stream's status). Create the broadcast again."},
    {"a null status", Call::StreamStatus, "/liveStreams", {{200, R"({"items": [{"id": "st-1", "status": null}]})"}},
     YouTubeFailure::BadReply, "YouTube's answer named no status for the stream. Try again later."},
    {"a status of the wrong type", Call::StreamStatus, "/liveStreams",
     {{200, R"({"items": [{"id": "st-1", "status": {"streamStatus": ["ready"]}}]})"}}, YouTubeFailure::BadReply,
     "YouTube's answer named no status for the stream. Try again later."},
};

class YouTubeBadReplies : public YouTubeApiFixture {};

TEST_F(YouTubeBadReplies, EachEndsAsAFailureWithTheMessageTheUserSees) {
    const auto program = YouTubeServices{}.requestTimeout;
    for (const BadReply& row : kBadReplies) {
        SCOPED_TRACE(row.name);
        // Short only where the server never answers, so that row ends soon;
        // every other row has the program's own bound, which no answer of a
        // busy machine comes near.
        const bool answered = std::none_of(row.replies.begin(), row.replies.end(), [](const auto& r) { return r.hang; });
        requestTimeout = answered ? program : std::chrono::milliseconds(300);
        auto api = signedInApi();
        // For the row's own requests only: a delete that an earlier row's
        // failure sent may arrive late and must not take this row's answer.
        const std::string method = row.call == Call::CreateEvent ? "POST" : "GET";
        for (const auto& reply : row.replies) server.cannedOnce(row.pathEnd, reply, method);
        std::optional<ResultError> failure;
        if (row.call == Call::CreateEvent) {
            const auto created = await<YouTubeLiveEvent>([&](auto done) {
                api->createEvent("Final", "", QDateTime::currentDateTimeUtc(), "public", 0, done);
            });
            if (!created.ok()) failure = created.error();
        } else {
            const auto status = await<QString>([&](auto done) { api->getStreamStatus("st-1", done); });
            if (!status.ok()) failure = status.error();
        }
        ASSERT_TRUE(failure.has_value()) << "a bad answer is never a success";
        EXPECT_EQ(failure->text, row.message);
        EXPECT_EQ(failure->code, int(row.failure));
    }
}

TEST_F(YouTubeBadReplies, AnAnswerToleratesMissingFieldsNullsAndNumbersAsText) {
    auto api = signedInApi();
    server.cannedOnce("/liveStreams",
                      {200, R"({"kind": null, "items": [null, 7, {"id": 42, "status": {"streamStatus": "ready",
                                "healthStatus": null}}], "pageInfo": {"totalResults": "1"}})"});
    const auto status = await<QString>([&](auto done) { api->getStreamStatus("42", done); });
    ASSERT_TRUE(status.ok()) << status.errorText().toStdString();
    EXPECT_EQ(status.value(), "ready");
}

}  // namespace
