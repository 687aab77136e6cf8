/*
 * Tests RemoteCommandBatch. It checks how isBatch recognises a batch and how parse splits the text
 * after the "29=>" marker into commands, plus a count of the items it dropped. It checks that
 * every command allowed in a batch survives form() followed by parse unchanged. It also checks
 * that texts with no marker, too many items or too many characters are refused whole with the
 * matching RemoteParseError.
 */
#include "RemoteCodecPrinters.h"

#include "remote/RemoteCommandTable.h"
#include "remote/RemoteParseError.h"

#include <gtest/gtest.h>

namespace {

using C = RemoteCommandCode;

// Shorthand for a command that carries a text value.
RemoteCommandMessage name(C code, const char* text) { return {code, QString(text)}; }

TEST(RemoteCommandBatch, BatchesReadTheirItemsInOrder) {
    struct Row {
        const char* name;
        const char* text;
        std::vector<RemoteCommandMessage> commands;
        size_t skipped;
    };
    // Reading only starts after the first "29=>", and a second marker ends the batch. Empty items
    // are dropped without being counted. An item with no colon, an item the command parser refuses
    // (such as "11:3"), and image chunk size or batch marker items are dropped and counted in
    // skipped; for example "29=>1:100;29:0;6:H" keeps one command and skips 2.
    const Row rows[] = {
        {"the text before the marker is ignored", "7:X;29=>6:H;7:A", {name(C::HomeName, "H"), name(C::AwayName, "A")}, 0},
        {"a second marker ends the batch", "29=>6:H;29=>7:A", {name(C::HomeName, "H")}, 0},
        {"an empty batch", "29=>", {}, 0},
        {"empty items are passed over", "29=>;6:H;;", {name(C::HomeName, "H")}, 0},
        {"an item without colon is skipped", "29=>6:H;7", {name(C::HomeName, "H")}, 1},
        {"chunk size and batch marker items have no effect", "29=>1:100;29:0;6:H", {name(C::HomeName, "H")}, 2},
        {"a refused item leaves the others", "29=>11:3;6:H;11:3,2",
         {name(C::HomeName, "H"), {C::Scores, std::vector<int64_t>{3, 2}}}, 1},
        {"the marker inside a longer code still marks", "129=>6:H", {name(C::HomeName, "H")}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row must be recognised as a batch before it is parsed.
        ASSERT_TRUE(RemoteCommandBatch::isBatch(row.text));
        const Result<RemoteCommandBatch> batch = RemoteCommandBatch::parse(row.text);
        ASSERT_TRUE(batch.ok()) << batch.errorText().toStdString();
        EXPECT_EQ(batch.value().commands, row.commands);
        EXPECT_EQ(batch.value().skipped.size(), row.skipped);
    }
}

TEST(RemoteCommandBatch, EveryCommandThatCanStandInABatchRoundTrips) {
    RemoteCommandBatch all;
    for (const RemoteCommandRow& row : RemoteCommandTable::rows()) {
        // Image chunk size and batch marker items are dropped from batches, as shown above, so
        // they cannot round-trip.
        if (row.code == C::ImageChunkSize || row.code == C::BatchMarker) continue;
        // Each value sits at the row's limit: the maximum integer or decimal, row.items copies of
        // the minimum integer, or the row's name as text. Passing through form() and parse
        // therefore also checks that the bounds survive.
        RemoteCommandMessage command{row.code, {}};
        switch (row.kind) {
        case RemoteValueKind::Ignored: break;
        case RemoteValueKind::Truth: command.value = true; break;
        case RemoteValueKind::Integer: command.value = row.maxInteger; break;
        case RemoteValueKind::Decimal: command.value = row.maxDecimal; break;
        case RemoteValueKind::Text: command.value = QString::fromLatin1(row.name); break;
        case RemoteValueKind::Integers: command.value = std::vector<int64_t>(size_t(row.items), row.minInteger); break;
        case RemoteValueKind::Decimals: command.value = std::vector<double>(size_t(row.items), 12.5); break;
        }
        all.commands.push_back(command);
    }
    // 30 codes minus the two excluded above; this count changes if the table gains or loses a
    // batchable command.
    ASSERT_EQ(all.commands.size(), 28u);
    const Result<RemoteCommandBatch> parsed = RemoteCommandBatch::parse(all.form());
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value(), all);
    EXPECT_TRUE(parsed.value().skipped.empty());
}

TEST(RemoteCommandBatch, MalformedBatchesAreRefusedWhole) {
    QString atTheLimit = "29=>";
    // Builds exactly kMaxItems "3:0" items joined by ';' after the marker; a batch at the limit
    // must still parse.
    for (int i = 0; i < RemoteCommandBatch::kMaxItems; ++i) atTheLimit += (i ? ";" : "") + QString("3:0");
    const Result<RemoteCommandBatch> full = RemoteCommandBatch::parse(atTheLimit);
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full.value().commands.size(), size_t(RemoteCommandBatch::kMaxItems));

    struct Row {
        const char* name;
        QString text;
        RemoteParseError error;
    };
    // One more item gives TooManyItems, and 3000 bare separators do too, so empty items count
    // toward the limit even though they are otherwise passed over. A single 5000-character item
    // gives TooLong.
    const Row rows[] = {
        {"no marker", "6:H;7:A", RemoteParseError::NoSeparator},
        {"empty text", "", RemoteParseError::NoSeparator},
        {"one item too many", atTheLimit + ";3:0", RemoteParseError::TooManyItems},
        {"thousands of separators", "29=>" + QString(3000, u';'), RemoteParseError::TooManyItems},
        {"over-long", "29=>6:" + QString(5000, u'x'), RemoteParseError::TooLong},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<RemoteCommandBatch> batch = RemoteCommandBatch::parse(row.text);
        ASSERT_FALSE(batch.ok());
        EXPECT_EQ(batch.errorCode(), int(row.error));
    }
    // "29=" without ">" is no marker, so this text is not a batch even though it contains 29.
    EXPECT_FALSE(RemoteCommandBatch::isBatch("6:29="));
}

}  // namespace
