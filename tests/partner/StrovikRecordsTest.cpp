/*
 * Checks how the partner record types turn loosely typed JSON from the service into display
 * strings, and back into dictionaries: schedule dates and scores, team colours, stream settings,
 * broadcast reset, organisation and event records, and reply texts. Each test builds its input
 * with parse and compares fields or the produced dictionaries against literal expectations.
 * Table-driven tests loop over named cases and stream each name into its expectation, so a failure
 * reports which row broke. Tests that check the completed year pass a fixed today, so the result
 * does not depend on the clock.
 */
#include "JsonObjectText.h"
#include "partner/BroadcastObject.h"
#include "partner/EventDataObject.h"
#include "partner/GameDataObject.h"
#include "partner/OrganizationDataObject.h"
#include "partner/StreamObject.h"
#include "partner/StrovikReplyEnvelope.h"
#include "partner/TeamObject.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
using json_object_text::parse;
}  // namespace

TEST(GameDataObject, AMonthAndDayDateGetsTheCurrentTwoDigitYear) {
    // A fixed today of 15 December 2026 makes the two-digit year 26, so 10/12 becomes 10/12/26.
    // Text with a full year, with no slash, or empty text passes through unchanged.
    const QDate today(2026, 12, 15);
    const struct { const char* name; const char* date; const char* expected; } cases[] = {
        {"month and day", "10/12", "10/12/26"},
        {"full date", "10/12/2021", "10/12/2021"},
        {"no slash", "October 12", "October 12"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(GameDataObject::validGameDate(c.date, today), c.expected) << c.name;
}

TEST(GameDataObject, TheScoreTextShowsVisitorFirstOnceEitherSideScored) {
    // The score text is empty when both scores are absent, both are zero, or neither parses as a
    // number. Otherwise the visitor comes first, so home 3 and visitor 5 gives 5-3.
    const struct { const char* name; std::optional<QString> home, visitor; const char* expected; } cases[] = {
        {"nil to nil", std::nullopt, std::nullopt, ""},
        {"zero to zero", "0", "0", ""},
        {"home 3 visitor 5", "3", "5", "5-3"},
        {"only the visitor", "0", "2", "2-0"},
        {"not a number", "x", "y", ""},
    };
    for (const auto& c : cases) {
        GameDataObject game;
        game.scoreHome = c.home;
        game.scoreVisitor = c.visitor;
        EXPECT_EQ(game.gameScore(), c.expected) << c.name;
    }
}

TEST(GameDataObject, AScheduleEntryToleratesNumbersAsTextNullsAndWrongTypes) {
    const QDate today(2026, 1, 2);
    // This entry mixes a numeric #, a null day, a list as the time and an object as the visitor.
    // Numbers become their text (7 becomes "7", 12 becomes "12"), and nulls or wrong types become
    // empty strings.
    const GameDataObject game = GameDataObject::getGameFromDict(
        parse(R"({"#": 7, "id": "g1", "day": null, "date": "3/4", "time": ["x"], "home": "Hawks",
                  "visitor": {"name": "not text"}, "scoreH": 12, "scoreV": "9"})"),
        today);
    EXPECT_EQ(game.gameNumber, "7");
    EXPECT_EQ(game.gameId, "g1");
    EXPECT_EQ(game.day, "");
    // A today of 2 January 2026 completes 3/4 to 3/4/26.
    EXPECT_EQ(game.gameDate, "3/4/26");
    EXPECT_EQ(game.gameTime, "");
    EXPECT_EQ(game.home.name, "Hawks");
    EXPECT_EQ(game.visitor.name, "");
    EXPECT_EQ(game.scoreHome, std::optional<QString>("12"));
    EXPECT_EQ(game.scoreVisitor, std::optional<QString>("9"));
    // The name is the visitor, then " vs. ", then the home team. The visitor name is empty here,
    // so the text starts with a space.
    EXPECT_EQ(game.gameName(), " vs. Hawks");
    EXPECT_EQ(game.gameScore(), "9-12");

    // An empty object still yields a record, with no score and an empty id.
    const GameDataObject missing = GameDataObject::getGameFromDict(QJsonObject());
    EXPECT_FALSE(missing.scoreHome.has_value());
    EXPECT_EQ(missing.gameId, "");
}

TEST(GameDataObject, OneGameReadsBothTeamsInFullAndNoScores) {
    // Home and visitor are read as full team objects here. The top-level scoreH of 3 is not read,
    // so scoreHome stays unset.
    const GameDataObject game = GameDataObject::getGameAndTeamFromDict(parse(
        R"({"#": "4", "id": "g4", "scoreH": "3",
            "home": {"id": 11, "name": "Hawks", "logo": "h.png", "color": "12,34,56", "coach": "Ann"},
            "visitor": {"id": "v2", "name": "Owls", "color": "255,0"}})"));
    EXPECT_EQ(game.home.teamId, "11");
    EXPECT_EQ(game.home.coach, "Ann");
    EXPECT_EQ(game.home.logo, "") << "the logo is not read";
    EXPECT_EQ(game.home.uicolor(), QColor(12, 34, 56));
    // A colour with only two parts falls back to blue, as the colour table below also shows.
    EXPECT_EQ(game.visitor.uicolor(), QColor(0, 0, 255));
    EXPECT_FALSE(game.scoreHome.has_value());
    EXPECT_EQ(game.gameName(), "Owls vs. Hawks");
}

TEST(GameDataObject, UpdateAndBroadcastFormsCarryTheirKeys) {
    GameDataObject game;
    game.gameNumber = "5";
    game.gameId = "g5";
    game.gameDate = "10/12/26";
    game.gameTime = "07:30 PM";
    game.home.name = "Hawks";
    game.visitor.name = "Owls";
    game.scoreHome = "0";
    game.scoreVisitor = "0";
    // The update form uses the short schedule keys and writes the unset day and location as empty
    // strings. The broadcast form renames number, id, date and time and carries no score.
    EXPECT_EQ(game.jsonDictionaryForGameUpdate(),
              parse(R"({"day":"","date":"10/12/26","time":"07:30 PM","location":"","home":"Hawks",
                        "visitor":"Owls","scoreH":"0","scoreV":"0"})"));
    EXPECT_EQ(game.jsonDictionaryForBroadcast(),
              parse(R"({"gameNo":"5","gameId":"g5","scheduleDate":"10/12/26","scheduleTime":"07:30 PM",
                        "home":"Hawks","visitor":"Owls"})"));
}

TEST(TeamObject, TheColourFollowsItsText) {
    // Only three parts give their own colour, with each part clamped to 0..255, so 300 becomes 255
    // and -4 becomes 0. Two, four or zero parts give blue, and the stored text stays as it was
    // given in every case.
    const struct { const char* name; const char* text; QColor expected; } cases[] = {
        {"three parts", "12,34,56", QColor(12, 34, 56)},
        {"two parts", "255,0", QColor(0, 0, 255)},
        {"empty", "", QColor(0, 0, 255)},
        {"out of range is clamped", "300,-4,7", QColor(255, 0, 7)},
        {"four parts", "1,2,3,4", QColor(0, 0, 255)},
    };
    for (const auto& c : cases) {
        TeamObject team;
        team.setColor(c.text);
        EXPECT_EQ(team.color(), c.text) << c.name;
        EXPECT_EQ(team.uicolor(), c.expected) << c.name;
    }
    TeamObject team;
    // Setting a colour writes it back as comma-joined text, which then counts as a valid colour
    // string.
    team.setUicolor(QColor(1, 2, 3));
    EXPECT_EQ(team.color(), "1,2,3");
    EXPECT_TRUE(team.validColorString());
    EXPECT_EQ(team.jsonDictionary().keys().size(), 8);
}

TEST(StreamObject, TheStreamSettingsAreReadAsTheScheduleSendsThem) {
    // No service, a two-letter name and the old name all map to the default service. A longer name
    // is lowercased, and a number becomes its text.
    const struct { const char* name; const char* json; QString service; } services[] = {
        {"old name", R"({"service": "Strovik-TV"})", "zembra"},
        {"none", R"({})", "zembra"},
        {"two letters", R"({"service": "ab"})", "zembra"},
        {"longer name", R"({"service": "YouTube"})", "youtube"},
        {"a number", R"({"service": 12345})", "12345"},
    };
    for (const auto& c : services)
        EXPECT_EQ(StreamObject::parseStreamData(parse(c.json))->service, c.service) << c.name;

    // Channel lists drop empty and null entries and turn numbers into text. A list holding only an
    // empty string becomes empty, and booleans become "true" or "false".
    const auto stream = StreamObject::parseStreamData(parse(
        R"({"url": "https://x", "channel": ["", "main", null, 3], "subscription": [""], "download": true,
            "prepareDownload": false, "bucket": "b1", "downloadApiEndpoint": "https://d"})"));
    ASSERT_TRUE(stream.has_value());
    EXPECT_EQ(stream->channel, QStringList({"main", "3"}));
    EXPECT_TRUE(stream->subscription.isEmpty());
    EXPECT_EQ(stream->download, "true");
    EXPECT_EQ(stream->prepareDownload, std::optional<QString>("false"));
    EXPECT_EQ(stream->bucket, std::optional<QString>("b1"));

    // Missing keys default prepareDownload to true and download to false. A value that is not an
    // object, including a null value, yields no settings at all.
    const auto defaults = StreamObject::parseStreamData(QJsonObject());
    EXPECT_EQ(defaults->prepareDownload, std::optional<QString>("true"));
    EXPECT_EQ(defaults->download, "false");
    EXPECT_FALSE(StreamObject::parseStreamData(QJsonValue("text")).has_value());
    EXPECT_FALSE(StreamObject::parseStreamData(QJsonValue()).has_value());
}

TEST(BroadcastObject, ResetEmptiesTheRepliesAndKeepsTheIdentifiers) {
    BroadcastObject broadcast;
    // A new broadcast starts with the default provider, a start time of now and no broadcast id.
    EXPECT_EQ(broadcast.provider, "vardlo");
    EXPECT_EQ(broadcast.startsAt, "now");
    EXPECT_FALSE(broadcast.broadcastId.has_value());
    broadcast.organizationId = "org";
    broadcast.broadcastId = "b1";
    broadcast.rtmpUrlString = "rtmp://x/key";
    broadcast.gameInfo.gameId = "g";
    // Reset sets the reply fields to empty strings rather than leaving them unset, and clears the
    // game. The organisation id survives the reset.
    broadcast.resetBroadcast();
    EXPECT_EQ(broadcast.broadcastId, std::optional<QString>(""));
    EXPECT_EQ(broadcast.rtmpUrlString, std::optional<QString>(""));
    EXPECT_EQ(broadcast.videoEmbedCode, std::optional<QString>(""));
    EXPECT_EQ(broadcast.gameInfo.gameId, "");
    EXPECT_EQ(broadcast.organizationId, "org");
}

TEST(PartnerListRecords, OrganisationsAndEventsToleratePoorItems) {
    // The id and the remaining games arrive as numbers and are read as text. Settings come from a
    // nested object, where a null stream key becomes empty. A settings value that is not an object
    // leaves those fields empty.
    const auto org = OrganizationDataObject::fromDictionary(parse(
        R"({"id": 42, "name": "League", "games_remaining": 3, "user_settings": {"sport_id": "basketball",
            "stream_key": null, "team": "Hawks"}})"));
    EXPECT_EQ(org.orgId, "42");
    EXPECT_EQ(org.gamesRemaining, "3");
    EXPECT_EQ(org.sportId, "basketball");
    EXPECT_EQ(org.streamKey, "");
    EXPECT_EQ(org.team, "Hawks");
    const auto noSettings = OrganizationDataObject::fromDictionary(parse(R"({"user_settings": "x"})"));
    EXPECT_EQ(noSettings.sportId, "");
    // An id of 7.0 reads as 7, and a boolean name reads as true.
    const auto event = EventDataObject::fromDictionary(parse(R"({"id": 7.0, "name": true})"));
    EXPECT_EQ(event.eventId, "7");
    EXPECT_EQ(event.name, "true");
}

// Names and messages of the service are shown on the board, in the stream and
// in toasts: a bidi override, a line break or a zero-width character in them
// never reaches the screen.
TEST(StrovikServiceTexts, NamesAndMessagesAreShownWithoutHiddenCharacters) {
    // The line break and tab collapse to one space between Owls and B, and the override character
    // is dropped.
    const QJsonObject schedule = parse(R"({"home":"\u202eskwaH","visitor":"Owls\n\tB"})");
    const GameDataObject listed = GameDataObject::getGameFromDict(schedule);
    EXPECT_EQ(listed.home.name, "skwaH");
    EXPECT_EQ(listed.visitor.name, "Owls B");
    const GameDataObject game = GameDataObject::getGameAndTeamFromDict(
        parse(R"({"home":{"name":"Ha\u200bwks"},"visitor":{"name":"\u2067Owls\u2069"}})"));
    EXPECT_EQ(game.home.name, "Hawks");
    EXPECT_EQ(game.visitor.name, "Owls");
    EXPECT_EQ(OrganizationDataObject::fromDictionary(parse(R"({"name":"City\u202e League"})")).name, "City League");
    EXPECT_EQ(EventDataObject::fromDictionary(parse(R"({"name":"Cup\u202d"})")).name, "Cup");
    // Status and message both lose their overrides and the trailing line break. refusalText joins
    // them as Status and Message lines, and the 500 passed in does not appear in that text.
    const QJsonObject refusal = parse(R"({"status":"error\u202e","message":"Try \u202elater\n"})");
    EXPECT_EQ(strovik_reply::messageText(refusal), "Try later");
    EXPECT_EQ(strovik_reply::refusalText(refusal, 500), "Status: error\nMessage: Try later");
}
