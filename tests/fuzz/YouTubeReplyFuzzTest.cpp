// Random and mutated answers of the video platform, from a fixed seed, read
// the way the client reads them: nothing crashes, every answer is either read
// or a failure with a message, and every text taken from an answer into a
// message is one short line of visible characters. A short run by default;
// VARDLO_FUZZ_ITERATIONS sets the count.
#include "fuzz/FuzzInputs.h"
#include "live/VisibleLine.h"
#include "live/youtube/YouTubeJson.h"
#include "live/youtube/YouTubeLiveEvent.h"
#include "live/youtube/YouTubeReply.h"
#include "live/youtube/YouTubeTokens.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

const std::vector<QByteArray> kSeeds = {
    R"({"kind":"youtube#liveBroadcast","id":"bc-1","snippet":{"title":"Final","scheduledStartTime":"2026-12-15T18:30:00Z","liveChatId":"c","thumbnails":{"medium":{"url":"https://i.ytimg.com/x.jpg"}}},"status":{"lifeCycleStatus":"ready"},"contentDetails":{"boundStreamId":"st-2"}})",
    R"({"kind":"youtube#liveStreamListResponse","items":[{"id":"st-2","cdn":{"resolution":"720p","ingestionInfo":{"streamName":"k","ingestionAddress":"rtmp://a/live2"}},"status":{"streamStatus":"ready"}}]})",
    R"({"items":[{"liveStreamingDetails":{"concurrentViewers":"17"}}],"nextPageToken":"CAUQAA","pollingIntervalMillis":"2000"})",
    R"({"error":{"code":403,"message":"quota \u001b\n exceeded","errors":[{"reason":"quotaExceeded"}]}})",
    R"({"access_token":"ya29.a0","expires_in":"3599","refresh_token":"1//0g","token_type":"Bearer"})",
    R"({"items":"x","pageInfo":{"totalResults":1e400},"id":-9223372036854775809})",
};

// A valid answer whose values are swapped for others of any type: what the
// readers meet when a field comes null, as text, as a list or nested.
QJsonValue reshape(const QJsonValue& value, fuzz::ByteMutator& random, int depth = 0) {
    if (random.pick(6) == 0 || depth > 6) {
        switch (random.pick(8)) {
        case 0: return QJsonValue::Null;
        case 1: return QJsonValue(random.pick(2) == 0);
        case 2: return QJsonValue(double(random.pick(2000000)) - 1e6);
        case 3: return QJsonValue(QString::number(random.pick(100000)));
        case 4: return QJsonValue(1e300 * (random.pick(2) ? 1 : -1));
        case 5: return QJsonArray{value};
        case 6: return QJsonObject{{"items", value}};
        default: return QJsonValue(QString::fromUtf8(random.next().left(40)));
        }
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it)
            if (random.pick(10)) out.insert(it.key(), reshape(it.value(), random, depth + 1));
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& entry : value.toArray()) out.append(reshape(entry, random, depth + 1));
        return out;
    }
    return value;
}

using visible_line::isOneVisibleLine;

TEST(YouTubeReplyFuzz, AnswersAreReadOrRefusedWithAMessageNeverCrash) {
    fuzz::ByteMutator mutator(20261215, kSeeds);
    const int statuses[] = {0, 200, 204, 301, 400, 401, 403, 404, 429, 500, 503, 999};
    const int runs = fuzz::iterations(5000);
    for (int i = 0; i < runs; ++i) {
        YouTubeAnswer answer;
        answer.body = mutator.next();
        if (mutator.pick(2) == 0) {
            // Half the runs: well-formed JSON of the wrong shape.
            const QByteArray seed = kSeeds[size_t(mutator.pick(int(kSeeds.size())))];
            const QJsonValue reshaped = reshape(QJsonDocument::fromJson(seed).object(), mutator);
            answer.body = QJsonDocument(reshaped.toObject()).toJson(QJsonDocument::Compact);
        }
        answer.httpStatus = mutator.pick(2) ? 200 : statuses[mutator.pick(int(std::size(statuses)))];
        answer.timedOut = mutator.pick(20) == 0;
        answer.tooLarge = mutator.pick(20) == 0;
        if (mutator.pick(10) == 0) answer.transportError = QString::fromUtf8(mutator.next());
        const auto read = youtube_reply::read(answer, "reading the stream");
        if (!read.ok()) {
            ASSERT_FALSE(read.errorText().isEmpty());
            ASSERT_NE(read.errorCode(), 0);
            ASSERT_TRUE(isOneVisibleLine(read.errorText())) << read.errorText().toStdString();
            ASSERT_LT(read.errorText().size(), 700);
            continue;
        }
        ASSERT_TRUE(answer.httpStatus >= 200 && answer.httpStatus < 300 && !answer.timedOut && !answer.tooLarge);
        // Everything the client takes from an answer.
        YouTubeLiveEvent event;
        event.event = read.value();
        (void)event.getIdentifier();
        (void)event.getTitle();
        (void)event.getThumbUrl();
        (void)event.getWatchUri("https://www.youtube.com/watch?v=%1");
        (void)event.streamId();
        (void)event.liveChatId();
        (void)event.startTime(QTimeZone::utc());
        for (const QJsonObject& item : youtube_json::items(read.value())) {
            event.fillFromStream(item);
            (void)youtube_json::integerAt(item, {"liveStreamingDetails", "concurrentViewers"});
        }
        (void)youtube_json::integerAt(read.value(), {"pollingIntervalMillis"});
        (void)YouTubeTokens::fromTokenReply(read.value(), "previous");
        const QString line = youtube_json::oneLine(youtube_json::textAt(read.value(), {"error", "message"}), 50);
        ASSERT_LE(line.size(), 50);
        ASSERT_TRUE(isOneVisibleLine(line));
    }
}

}  // namespace
