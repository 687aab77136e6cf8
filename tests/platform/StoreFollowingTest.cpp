#include "platform/StoreFollowing.h"

#include <gtest/gtest.h>

namespace {

// A held value: the window opens on "a", the user may type, the store may move.
struct FollowCase {
    const char* name;
    QString typed;  // empty: the user left it alone
    QString storedMeanwhile;
    QString shownAfter;
    bool changedAfter;
};

TEST(StoreFollowing, WhatTheUserLeftAloneFollowsTheStoreAndWhatTheyChangedStays) {
    const FollowCase cases[] = {
        {"left alone, store moves", "", "b", "b", false},
        {"left alone, store stays", "", "a", "a", false},
        {"typed, store stays", "t", "a", "t", true},
        {"typed, store moves", "t", "b", "t", true},
        {"typed what the store now holds", "b", "b", "b", false},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString shown = "a", loaded = "a";
        if (!c.typed.isEmpty()) shown = c.typed;
        StoreFollowing::follow(shown, loaded, c.storedMeanwhile);
        EXPECT_EQ(shown, c.shownAfter);
        EXPECT_EQ(loaded, c.storedMeanwhile);
        EXPECT_EQ(StoreFollowing::changed(shown, loaded), c.changedAfter);
    }
}

TEST(StoreFollowing, ARecordFollowsFieldByFieldAndWritesOnlyWhatTheUserChanged) {
    const QVariantMap opened{{"name", "Arena"}, {"server", "s1"}, {"key", "k1"}, {"video", 9}};
    QVariantMap shown = opened, loaded = opened;
    shown.insert("video", 5);  // the user's one change

    // Another writer replaces server and key, drops a field and adds one.
    const QVariantMap stored{{"name", "Arena"}, {"server", "s2"}, {"key", "k2"}, {"video", 7}, {"audio", 2}};
    StoreFollowing::followFields(shown, loaded, stored);
    EXPECT_EQ(shown.value("server"), "s2");
    EXPECT_EQ(shown.value("key"), "k2");
    EXPECT_EQ(shown.value("audio"), 2);
    EXPECT_EQ(shown.value("video"), 5);

    // Written over what the store holds at the end, which moved again.
    QVariantMap atEnd = stored;
    atEnd.insert("key", "k3");
    const QVariantMap written = StoreFollowing::withChangedFields(atEnd, shown, loaded);
    EXPECT_EQ(written.value("key"), "k3");
    EXPECT_EQ(written.value("server"), "s2");
    EXPECT_EQ(written.value("video"), 5);
    EXPECT_EQ(written.value("audio"), 2);
    EXPECT_EQ(written.value("name"), "Arena");
}

TEST(StoreFollowing, AFieldTheUserClearedStaysClearedAndOneTheStoreDroppedGoes) {
    QVariantMap shown{{"a", 1}, {"b", 2}}, loaded = shown;
    shown.remove("a");  // the user's change
    StoreFollowing::followFields(shown, loaded, QVariantMap{{"a", 1}});  // the store dropped "b"
    EXPECT_FALSE(shown.contains("a"));
    EXPECT_FALSE(shown.contains("b"));
    const QVariantMap written = StoreFollowing::withChangedFields(QVariantMap{{"a", 1}, {"c", 3}}, shown, loaded);
    EXPECT_EQ(written, (QVariantMap{{"c", 3}}));
}

}  // namespace
