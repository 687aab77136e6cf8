#pragma once
#include "scoreboard/AttributedText.h"

#include <QColor>
#include <QString>
#include <Qt>

// How a label breaks or cuts text that doesn't fit (numbers as the boards store them).
enum class LineBreakMode : int {
    WordWrapping = 0,
    CharWrapping = 1,
    Clipping = 2,
    TruncatingHead = 3,
    TruncatingTail = 4,
    TruncatingMiddle = 5,
};

// Where shrunk text sits vertically: on the baseline the full-size text would have, centred
// like the full-size text, or at the full-size text's top.
enum class BaselineAdjustment : int {
    AlignBaselines = 0,
    AlignCenters = 1,
    None = 2,
};

// Keys of the attributes an attributed text run may carry; others are ignored.
inline constexpr const char* kTextAttributeFontName = "fontName";      // QString, a board font name
inline constexpr const char* kTextAttributeFontSize = "fontSize";      // double, design units
inline constexpr const char* kTextAttributeColor = "foregroundColor";  // QColor or a colour name
inline constexpr const char* kTextAttributeKern = "kern";              // double, space after each character

// Everything that decides how a label's text looks and where it goes in the label.
struct TextStyle {
    AttributedText text;
    QString fontName;
    double fontSize = 17.0;  // design units
    QColor textColor = Qt::black;
    double kerning = 0.0;  // design units after every character, the last one included
    Qt::Alignment alignment = Qt::AlignLeft;  // horizontal part; lines are centred vertically
    int numberOfLines = 1;  // 0: as many as fit
    LineBreakMode lineBreakMode = LineBreakMode::TruncatingTail;
    bool adjustsFontSizeToFitWidth = false;
    double minimumScaleFactor = 0.0;  // lowest shrink; 0 lets the text shrink as far as needed
    BaselineAdjustment baselineAdjustment = BaselineAdjustment::AlignBaselines;

    bool operator==(const TextStyle&) const = default;
};
