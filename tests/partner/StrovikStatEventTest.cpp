/*
 * Checks how a stat event becomes a JSON object: ten keys, numbers sent as decimal strings with
 * negatives sent as 0, and event codes 0 to 6 each mapped to one text. setEvent refuses any other
 * code and keeps the code already stored.
 */
#include "partner/StrovikStatEvent.h"

#include <QJsonObject>
#include <gtest/gtest.h>

TEST(StrovikStatEvent, AFreshEventSerialisesItsDefaults) {
    const QJsonObject json = StrovikStatEvent().jsonDictionary();
    // Ten keys: highlight, period, event, scoreH and scoreV, plus the five text keys checked in
    // the loop below.
    EXPECT_EQ(json.size(), 10);
    EXPECT_EQ(json.value("highlight"), QJsonValue(false));
    EXPECT_EQ(json.value("period"), QJsonValue("0"));
    EXPECT_EQ(json.value("event"), QJsonValue("Not Assigned"));
    EXPECT_EQ(json.value("scoreH"), QJsonValue("0"));
    EXPECT_EQ(json.value("scoreV"), QJsonValue("0"));
    for (const char* key : {"clock", "timer", "team", "player", "number"}) EXPECT_EQ(json.value(key), QJsonValue(""));
}

TEST(StrovikStatEvent, AHighlightSendsTrueAndAnEmptyEventText) {
    StrovikStatEvent event;
    event.highlight = true;
    // A highlight is sent as the flag true with an empty event text, not with a text of its own.
    event.setEvent(StrovikEventCode::Highlight);
    const QJsonObject json = event.jsonDictionary();
    EXPECT_EQ(json.value("highlight"), QJsonValue(true));
    EXPECT_EQ(json.value("event"), QJsonValue(""));
}

TEST(StrovikStatEvent, EachCodeHasItsTextAndOnlyThoseAreStored) {
    // Codes 0 to 6 in order; each must be accepted by setEvent and appear as its text in the JSON.
    const struct { int64_t code; const char* text; } cases[] = {
        {0, "Not Assigned"}, {1, "Shot: Made"},         {2, "Shot: Missed"}, {3, "foul"},
        {4, "Free Throw: Made"}, {5, "Free Throw: Missed"}, {6, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrovikStatEvent::eventString(c.code), std::optional<QString>(c.text)) << c.code;
        StrovikStatEvent event;
        EXPECT_TRUE(event.setEvent(c.code));
        EXPECT_EQ(event.jsonDictionary().value("event"), QJsonValue(c.text));
    }
    // 1 << 40 cut down to 32 bits would be 0, a valid code, so this case fails if the value is
    // narrowed before the range check.
    for (const int64_t outside : {int64_t(-1), int64_t(7), int64_t(1) << 40}) {
        EXPECT_FALSE(StrovikStatEvent::eventString(outside).has_value()) << outside;
        StrovikStatEvent event;
        // A valid code is stored first, so the check after the refusal can tell that the stored
        // code was kept.
        event.setEvent(StrovikEventCode::Foul);
        EXPECT_FALSE(event.setEvent(outside));
        EXPECT_EQ(event.event(), 3) << "a refused code leaves the stored one";
    }
}

TEST(StrovikStatEvent, NumbersAreSentAsDecimalTextAndNeverNegative) {
    StrovikStatEvent event;
    event.setPeriod(4);
    event.setScoreH(101);
    // A negative score is sent as "0", as the scoreV check shows.
    event.setScoreV(-3);
    event.clock = "02:13";
    const QJsonObject json = event.jsonDictionary();
    EXPECT_EQ(json.value("period"), QJsonValue("4"));
    EXPECT_EQ(json.value("scoreH"), QJsonValue("101"));
    EXPECT_EQ(json.value("scoreV"), QJsonValue("0"));
    EXPECT_EQ(json.value("clock"), QJsonValue("02:13"));
}
