/*
 * Checks SelectColorController. It maps a stored colour text to a picker row and keeps a custom
 * hex text beside the named colours. It checks each typed edit to that text and turns a row tap
 * into the colour text to hand back, or into nothing.
 */
#include "editors/SelectColorController.h"

#include "app/SBColors.h"

#include <gtest/gtest.h>

namespace {

TEST(SelectColorController, OpensOnTheRowOfTheGivenColour) {
    struct Case {
        const char* item;
        int row;
        const char* custom;
    };
    // An exact name picks its row and leaves the custom text at its default "E63900". Any other
    // non-empty text opens on kCustomRow and becomes the custom text, "#" included. An empty text
    // falls back to the default.
    const Case cases[] = {
        {"Royal Blue", 3, "E63900"},  // a name: its row, the custom text stays the default
        {"Black", 0, "E63900"},
        {"Yellow", 16, "E63900"},
        {"#06407B", SelectColorController::kCustomRow, "#06407B"},  // a stored custom colour
        {"06407B", SelectColorController::kCustomRow, "06407B"},
        {"royal blue", SelectColorController::kCustomRow, "royal blue"},  // names are exact
        {"", SelectColorController::kCustomRow, "E63900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const SelectColorController picker(QString::fromLatin1(c.item));
        EXPECT_EQ(picker.selectedRow(), c.row);
        EXPECT_EQ(picker.customColor(), QString::fromLatin1(c.custom));
    }
    // The list of names and kNamedCount must agree.
    EXPECT_EQ(SelectColorController::colorNames().size(), SelectColorController::kNamedCount);
}

TEST(SelectColorController, TheCustomSwatchSkipsALeadingHash) {
    const SelectColorController picker(QStringLiteral("#06407B"));
    // The stored text keeps its "#", yet the swatch reads 06, 40 and 7B.
    EXPECT_EQ(picker.swatch(SelectColorController::kCustomRow).toQColor(), QColor(0x06, 0x40, 0x7B));
    EXPECT_EQ(picker.swatch(3).toQColor(), SBColors::sbBlueRoyalColor().toQColor());
}

// Whatever is typed or pasted is checked as it would be used; a refused change keeps
// the previous colour.
TEST(SelectColorController, TypedTextIsUpToSixUpperCaseHexDigits) {
    struct Case {
        const char* name;
        const char* previous;
        const char* proposed;
        bool accepted;
        const char* colorAfter;
    };
    // Each case opens on "Red", whose custom text is "E63900". An accepted edit replaces that text
    // and a refused one leaves it. An accepted edit that empties the field, or that still starts
    // with "#", also leaves it unchanged.
    const Case cases[] = {
        {"a digit", "12", "123", true, "123"},
        {"six digits", "12345", "12345F", true, "12345F"},
        {"a seventh digit", "12345F", "12345F0", false, "E63900"},
        {"a lower-case letter", "12", "12a", false, "E63900"},
        {"a letter after F", "12", "12G", false, "E63900"},
        {"a pasted hash colour", "", "#FF0000", false, "E63900"},
        {"a pasted name", "", "Red", false, "E63900"},
        {"a pasted long text", "", "FFFFFFFFFFFF", false, "E63900"},
        {"white space", "12", "12 ", false, "E63900"},
        {"a deletion", "12345F", "1245F", true, "1245F"},
        {"deleting all", "12", "", true, "E63900"},  // an empty field keeps the colour
        {"deleting from a stored hash colour", "#06407B", "#06407", true, "E63900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectColorController picker(QStringLiteral("Red"));
        // previous is what the field held; proposed is what it would hold after the keystroke or
        // paste.
        const Result<> taken = picker.editCustom(QString::fromLatin1(c.previous), QString::fromLatin1(c.proposed));
        EXPECT_EQ(taken.ok(), c.accepted);
        if (!taken) {
            EXPECT_FALSE(taken.errorText().isEmpty());
        }
        EXPECT_EQ(picker.customColor(), QString::fromLatin1(c.colorAfter));
    }
}

TEST(SelectColorController, ATapHandsBackTheRowsColourUnlessItEndsTyping) {
    SelectColorController picker(QStringLiteral("Red"));
    EXPECT_EQ(picker.rowTapped(3), QStringLiteral("Royal Blue"));
    EXPECT_EQ(picker.rowTapped(SelectColorController::kCustomRow), QStringLiteral("E63900"));
    // kRowCount is one past the last row, so both it and -1 hand back nothing.
    EXPECT_EQ(picker.rowTapped(SelectColorController::kRowCount), std::nullopt);
    EXPECT_EQ(picker.rowTapped(-1), std::nullopt);

    picker.setCustomEditing(true);
    // While the custom field is being edited, a tap first ends the editing and hands nothing back;
    // the next tap on the same row picks it.
    EXPECT_EQ(picker.rowTapped(3), std::nullopt) << "the first tap only ends typing";
    EXPECT_EQ(picker.rowTapped(3), QStringLiteral("Royal Blue"));

    // An accepted typed value becomes what the custom row hands back.
    ASSERT_TRUE(picker.editCustom(QString(), QStringLiteral("0A0B0C")));
    EXPECT_EQ(picker.rowTapped(SelectColorController::kCustomRow), QStringLiteral("0A0B0C"));
}

}  // namespace
