/*
 * Tests the controller for editable text lists kept in user defaults under one key. A list that
 * was never stored shows built-in entries, and nothing is written until a change is accepted.
 * Stored lists get one-time updates, each guarded by a flag in the same defaults. Every accepted
 * add, rename, remove or move stores the whole list again. A marked row follows its entry through
 * these changes.
 */
#include "editors/EditableListController.h"

#include "platform/UserDefaults.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

namespace {

// Each test gets defaults backed by a file in its own temporary folder.
struct ListWorld : ::testing::Test {
    QTemporaryDir dir;
    UserDefaults defaults{QDir(dir.path()).filePath("defaults.json")};

    void storeList(const QString& key, const QStringList& entries) {
        QVariantList list;
        for (const QString& e : entries) list << e;
        defaults.setObject(key, list);
    }
    // Reads the stored array back as text, so tests check what was written and not only what is
    // shown.
    QStringList stored(const QString& key) {
        QStringList out;
        for (const QVariant& v : defaults.arrayForKey(key)) out << v.toString();
        return out;
    }
};

TEST_F(ListWorld, FirstUseShowsTheBuiltInEntriesAndStoresNothing) {
    const EditableListController list(defaults, "GameTypeDataKey", "QTR");
    EXPECT_EQ(list.entries(), (QStringList{"Game", "Half", "PER", "QTR", "Set", "Inning", "GM", "Pitches", "<none>"}));
    // The marked row is the index of the given value in the built-ins: "QTR" is at index 3.
    EXPECT_EQ(list.markedRow(), 3);
    EXPECT_FALSE(defaults.hasPersistentObjectForKey("GameTypeDataKey"));
    EXPECT_EQ(EditableListController(defaults, "TeamDataKey", "X").entries(), (QStringList{"HOME", "AWAY"}));
    // A value missing from the list leaves no marked row.
    EXPECT_EQ(EditableListController(defaults, "TeamDataKey", "X").markedRow(), EditableListController::kNoRow);
}

// The one-time updates of stored lists, each run once and then flagged.
TEST_F(ListWorld, StoredListsGetTheirOneTimeUpdate) {
    struct Case {
        const char* key;
        QStringList stored;
        const char* flag;
        bool flagSet;
        QStringList storedAfter;
        QStringList shown;
    };
    const Case cases[] = {
        {"GameTypeDataKey",
         {"Game", "Half", "PER"},
         "GameTypeDataUpdate2.5.0",
         false,
         {"Game", "Half", "PER", "Inning", "GM", "<none>"},
         {"Game", "Half", "PER", "Inning", "GM", "Pitches", "<none>"}},
        {"GameTypeDataKey",
         {"Game", "Half", "PER"},
         "GameTypeDataUpdate2.5.0",
         true,
         {"Game", "Half", "PER"},
         {"Game", "Half", "Pitches", "PER"}},
        {"GameDescriptionDataKey",
         {"League Game"},
         "GameDescriptionDataUpdate2.5.0.1",
         false,
         {"League Game", "Exhibition", "<none>"},
         {"League Game", "Exhibition", "<none>"}},
        {"GameDescriptionDataKey",
         {"League Game", "Playoffs"},
         "GameDescriptionDataUpdate2.5.0.1",
         true,
         {"League Game", "Playoffs"},
         {"League Game", "Playoffs"}},
        {"ScoreTypeDataKey", {"FOULS"}, "GameDescriptionDataUpdate4.1", false, {"FOULS", "SHOTS"}, {"FOULS", "SHOTS"}},
        {"ScoreTypeDataKey",
         {"FOULS", "TO", "SETS"},
         "GameDescriptionDataUpdate4.1",
         false,
         {"FOULS", "SHOTS", "TO", "SETS"},
         {"FOULS", "SHOTS", "TO", "SETS"}},
    };
    // Each case uses fresh defaults so that a flag set by one case cannot reach another.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.flagSet ? " flagged" : " unflagged"));
        QTemporaryDir fresh;
        UserDefaults d(QDir(fresh.path()).filePath("d.json"));
        QVariantList list;
        for (const QString& e : c.stored) list << e;
        d.setObject(c.key, list);
        if (c.flagSet) d.setBool(c.flag, true);
        // Building the controller runs any update whose flag is unset. In every case the flag is
        // set afterwards.
        const EditableListController controller(d, c.key, QString());
        // "Pitches" appears in the shown game types even where it is not stored, whether or not
        // the flag was set.
        EXPECT_EQ(controller.entries(), c.shown);
        QStringList after;
        for (const QVariant& v : d.arrayForKey(c.key)) after << v.toString();
        EXPECT_EQ(after, c.storedAfter);
        EXPECT_TRUE(d.boolForKey(c.flag));
    }
}

// Added or renamed entries are trimmed; empty ones and duplicates are refused and the
// list is stored whole after every accepted change.
TEST_F(ListWorld, AddRenameRemoveAndMoveAreCheckedAndStored) {
    // The team list starts from its built-ins, and the mark is on "AWAY".
    EditableListController list(defaults, "TeamDataKey", "AWAY");
    EXPECT_TRUE(list.add("  Eagles  "));
    EXPECT_EQ(stored("TeamDataKey"), (QStringList{"HOME", "AWAY", "Eagles"}));

    struct Refused {
        const char* name;
        const char* text;
    };
    for (const Refused& r : {Refused{"empty", ""}, Refused{"blank", "   "}, Refused{"duplicate", "Eagles"},
                             Refused{"duplicate after trimming", " HOME "}}) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(list.add(r.text));
        EXPECT_EQ(list.entries(), (QStringList{"HOME", "AWAY", "Eagles"}));
    }
    EXPECT_FALSE(list.rename(2, "HOME")) << "renaming onto another entry";
    EXPECT_TRUE(list.rename(2, " Hawks "));
    EXPECT_EQ(stored("TeamDataKey"), (QStringList{"HOME", "AWAY", "Hawks"}));

    list.move(2, 0);
    EXPECT_EQ(stored("TeamDataKey"), (QStringList{"Hawks", "HOME", "AWAY"}));
    // "AWAY" moved from row 1 to row 2 when "Hawks" was moved to the top.
    EXPECT_EQ(list.markedRow(), 2) << "the mark follows its entry";
    // A target past the end lands on the last entry, so "Hawks" ends last.
    list.move(0, 99);  // onto the add row: lands on the last entry
    EXPECT_EQ(list.entries(), (QStringList{"HOME", "AWAY", "Hawks"}));

    EXPECT_TRUE(list.rename(0, ""));  // clearing an entry deletes it
    EXPECT_EQ(stored("TeamDataKey"), (QStringList{"AWAY", "Hawks"}));
    list.remove(0);
    // A row that does not exist is ignored.
    list.remove(5);  // no such row
    EXPECT_EQ(stored("TeamDataKey"), (QStringList{"Hawks"}));
    // The marked "AWAY" was deleted by the remove(0) above, so no row is marked.
    EXPECT_EQ(list.markedRow(), EditableListController::kNoRow);
    // A tap marks the row and returns its entry. A tap past the end returns nullopt.
    EXPECT_EQ(list.tap(0), QStringLiteral("Hawks"));
    EXPECT_EQ(list.markedRow(), 0);
    EXPECT_EQ(list.tap(1), std::nullopt);
}

TEST_F(ListWorld, TheListIsCapped) {
    EditableListController list(defaults, "TeamDataKey", QString());
    // Starts counting from the built-in entries already in the list.
    for (int i = static_cast<int>(list.entries().size()); i < EditableListController::kMaxEntries; ++i)
        ASSERT_TRUE(list.add(QStringLiteral("Team %1").arg(i)));
    EXPECT_FALSE(list.add("One too many"));
    EXPECT_EQ(stored("TeamDataKey").size(), EditableListController::kMaxEntries);
}

TEST_F(ListWorld, AListEmptiedByTheUserShowsItsBuiltInsAgain) {
    {
        // The block ends the controller's life before storage is checked.
        EditableListController list(defaults, "ScoreTypeDataKey", QString());
        while (!list.entries().isEmpty()) list.remove(0);
    }
    // The empty list is stored, yet a new controller shows the built-ins again.
    EXPECT_TRUE(defaults.hasPersistentObjectForKey("ScoreTypeDataKey"));
    EXPECT_TRUE(stored("ScoreTypeDataKey").isEmpty());
    EXPECT_EQ(EditableListController(defaults, "ScoreTypeDataKey", QString()).entries(),
              EditableListController::builtInEntries("ScoreTypeDataKey"));
}

TEST_F(ListWorld, EntriesThatAreNotTextAreDropped) {
    // Values that are not strings, here an integer and a map, are dropped when the list is read.
    defaults.setObject("TeamDataKey", QVariantList{QStringLiteral("Eagles"), 5, QVariantMap{}});
    EXPECT_EQ(EditableListController(defaults, "TeamDataKey", QString()).entries(), (QStringList{"Eagles"}));
}

}  // namespace
