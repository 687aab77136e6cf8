// The statistics service's replies are outside input: every reader runs on
// mutated replies and must neither crash nor misbehave, under the sanitizers:
// fuzz_tests links a sanitized copy of only the partner clients and the layers
// below them. VARDLO_FUZZ_ITERATIONS=1000000 is the long run.
#include "fuzz/FuzzInputs.h"
#include "partner/EventDataObject.h"
#include "partner/GameDataObject.h"
#include "partner/OrganizationDataObject.h"
#include "partner/StreamObject.h"
#include "partner/StrovikApi.h"
#include "partner/StrovikJson.h"
#include "partner/StrovikReplyEnvelope.h"
#include "partner/StrovikRequestBodies.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "platform/streaming/ServerText.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>

namespace {
// The seeds cover each reply shape the readers meet: a schedule with a stream block, a game with
// teams, a token, two broadcast replies, organizations, an error, and a reply of nulls. They mix
// types on purpose: `#` as number and text, scores as text and number, a colour with two parts, an
// empty channel name, `download` as text. The last seed puts control and format characters into
// every shown text.
std::vector<QByteArray> seeds() {
    return {
        R"({"status":"success","data":{"schedule":[{"#":1,"id":"g","day":"Mon","date":"10/12","time":"7 PM",
            "location":"Gym","home":"A","visitor":"B","scoreH":"3","scoreV":5}],
            "stream":{"url":"https://u","channel":["","c"],"subscription":["s"],"service":"Strovik-TV",
            "prepareDownload":false,"download":"true","downloadApiEndpoint":"https://d","bucket":"b"}}})",
        R"({"status":"success","data":{"#":"5","id":"g5","home":{"id":1,"name":"H","color":"1,2,3","coach":null},
            "visitor":{"id":"v","name":"V","color":"255,0"}}})",
        R"({"status":"success","data":{"access_token":"t"}})",
        R"({"status":"success","data":{"id":"b1","embedCode":"<i>","stream":{"serverUrl":"rtmps://s/app","key":"k"}}})",
        R"({"status":"success","data":{"id":"b1","filmId":"f1"}})",
        R"({"status":"success","data":[{"id":1,"name":"Org","games_remaining":"2",
            "user_settings":{"sport_id":"basketball","stream_key":"k","team":"T"}}]})",
        R"({"status":"error","message":"Stream already in use."})",
        R"({"status":null,"data":null,"message":12})",
        R"({"status":"err\u202eor","message":"No\u202e\n\u200bgame","data":{"home":{"name":"\u202eH\tX"},
            "visitor":{"name":"V\u2066"},"schedule":[{"home":"A\u202e","visitor":"\u200fB"}]}})",
    };
}

// A text the service sent, as it is shown: one line, no control or format
// characters (a bidi override would turn what follows it around), capped.
::testing::AssertionResult showsPlainly(const QString& text) {
    // The length is checked before the characters, so an over-long text fails on its length alone.
    if (text.size() > ServerText::kMaxLength) return ::testing::AssertionFailure() << "too long";
    // `Other_Control` catches the newline and tab in the seeds. `Other_Format` catches the U+202E,
    // U+200B, U+2066 and U+200F there.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return ::testing::AssertionFailure() << "hidden character U+" << QString::number(c.unicode(), 16).toStdString();
    return ::testing::AssertionSuccess();
}

// Every reader over one reply; what they read must hold together.
void readEverything(const QByteArray& input, StrovikApi& api) {
    // A reply that is not a JSON object must say why. Nothing else is read from it.
    const Result<QJsonObject> reply = strovik_json::parseObject(input);
    if (!reply) {
        ASSERT_FALSE(reply.errorText().isEmpty());
        return;
    }
    const QJsonObject& object = reply.value();
    // Every reader below runs on whatever `strovik_json::object` makes of `data`, even when `data`
    // is missing, null or an array.
    const QJsonObject data = strovik_json::object(object, "data");
    (void)strovik_reply::isSuccess(object);
    (void)strovik_reply::refusalText(object, 200);
    ASSERT_TRUE(showsPlainly(strovik_reply::messageText(object)));
    ASSERT_TRUE(showsPlainly(strovik_reply::statusText(object, 200)));

    // Scores and update dictionaries are computed only so they run under the sanitizers. Only the
    // team names are checked.
    for (const QJsonValue& entry : strovik_json::array(data, "schedule")) {
        const GameDataObject game = GameDataObject::getGameFromDict(entry.toObject());
        ASSERT_TRUE(showsPlainly(game.home.name));
        ASSERT_TRUE(showsPlainly(game.visitor.name));
        (void)game.gameScore();
        (void)game.jsonDictionaryForGameUpdate();
    }
    // The same `data` is read as one game with teams. The home colour must come out as a valid
    // colour even when the reply gives two parts, none, or a non-text value.
    GameDataObject game = GameDataObject::getGameAndTeamFromDict(data);
    ASSERT_TRUE(showsPlainly(game.home.name));
    ASSERT_TRUE(showsPlainly(game.visitor.name));
    ASSERT_TRUE(game.home.uicolor().has_value());
    ASSERT_TRUE(game.home.uicolor()->isValid());
    (void)game.gameName();
    // A stream the reader accepts has a service name of at least three characters and no empty
    // channel. Its `download` value is always the text "true" or "false", whatever type the reply
    // used.
    if (const auto stream = StreamObject::parseStreamData(data.value("stream"))) {
        ASSERT_TRUE(stream->service.has_value());
        ASSERT_GT(stream->service->size(), 2);
        ASSERT_FALSE(stream->channel.contains(QString("")));
        ASSERT_TRUE(stream->download == "true" || stream->download == "false");
    }
    // When `data` is an array, each item is read both as an organization and as an event, and both
    // names must show plainly.
    for (const QJsonValue& item : strovik_json::array(object, "data")) {
        ASSERT_TRUE(showsPlainly(OrganizationDataObject::fromDictionary(item.toObject()).name));
        ASSERT_TRUE(showsPlainly(EventDataObject::fromDictionary(item.toObject()).name));
    }
    (void)api.accessTokenStoredLocally(object);
    // `api` is shared by every input. Each reply overwrites part of its broadcast state, so the
    // serializers below see a mix left by many different replies, not one consistent reply.
    api.broadcast().broadcastId = StrovikApi::getBroadcastIdFromDictionay(object);
    api.broadcast().rtmpUrlString = StrovikApi::rtmpUrlFromBroadcast(object);
    api.broadcast().videoEmbedCode = StrovikApi::getVideoEmbedFromDictionay(object);
    api.updateResponseValues(object);
    api.broadcast().gameInfo = game;
    (void)api.createJsonDictionary();
    (void)strovik_bodies::createBroadcastJsonDictionary(api.broadcast());
}
}  // namespace

// One api with an empty service configuration, a manual clock and scheduler, and one stat event
// added before the loop serves all inputs. State therefore carries over between them.
TEST(StrovikReplyFuzz, ReadersSurviveMutatedReplies) {
    QNetworkAccessManager network;
    ManualClock clock;
    ManualScheduler scheduler(clock);
    StrovikApi api(StrovikServiceConfig::make("", "", ""), network, scheduler);
    api.addEvent(StrovikStatEvent());
    fuzz::ByteMutator mutator(0x5707, seeds());
    const int count = fuzz::iterations(6000);
    for (int i = 0; i < count; ++i) {
        const QByteArray input = mutator.next();
        // `ASSERT_NO_FATAL_FAILURE` stops the test at the first input that fails inside
        // `readEverything`. The input's index and hex are printed because raw bytes may not print.
        ASSERT_NO_FATAL_FAILURE(readEverything(input, api)) << "input " << i << ": " << input.toHex().toStdString();
    }
}

// A table test: each JSON shape of `v` must give the expected `text()` and `leadingInteger()`.
TEST(StrovikReplyFuzz, NumbersAndTextsOfEveryShapeAreReadSafely) {
    // Numbers turn into their text, texts stay as they are, and null, arrays, objects and absence
    // give nothing. `leadingInteger` reads digits up to the first non-digit: "1.5" gives 1, "
    // 42abc" gives 42 after the leading space, and "1.0000000000000001e+300" gives 1. Too many
    // digits clamp to the int64 maximum.
    const struct { const char* name; const char* json; std::optional<QString> text; int64_t leading; } cases[] = {
        {"integer", R"({"v": 12})", "12", 12},
        {"fraction", R"({"v": 1.5})", "1.5", 1},
        {"huge", R"({"v": 1e300})", "1.0000000000000001e+300", 1},
        {"negative", R"({"v": -7})", "-7", -7},
        {"text", R"({"v": " 42abc"})", " 42abc", 42},
        {"overflowing text", R"({"v": "99999999999999999999999"})", "99999999999999999999999",
         std::numeric_limits<int64_t>::max()},
        {"null", R"({"v": null})", std::nullopt, 0},
        {"array", R"({"v": [1]})", std::nullopt, 0},
        {"object", R"({"v": {}})", std::nullopt, 0},
        {"missing", R"({})", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const auto object = strovik_json::parseObject(c.json);
        ASSERT_TRUE(object.ok()) << c.name;
        const auto text = strovik_json::text(object.value(), "v");
        EXPECT_EQ(text, c.text) << c.name;
        // When `text()` gives nothing, the empty string is passed, so those cases expect 0.
        EXPECT_EQ(strovik_json::leadingInteger(text.value_or(QString())), c.leading) << c.name;
    }
}
