#pragma once
#include "app/SBRgba.h"
#include "scoreboard/AttributedText.h"
#include "scoreboard/ScoreboardBase.h"

#include <array>

class QPainter;

// The default board: two team names on black bars, each score on a pair of flip cards in
// a gradient of the team's colour, the period in a white disc and the game type under it.
// Scores run 0 to 99 and always show two digits.
class Flipboard : public ScoreboardBase {
public:
    explicit Flipboard(ScoreboardServices services);


    static constexpr double kDesignWidth = 370;
    static constexpr double kDesignHeight = 130;
    // Set once the first board has given the store its first-run game type.
    static constexpr const char* kValuesSetKey = "FlipboardValuesSetKey";

    double teamLabelFontsize() const override { return 24; }
    void createLabels() override;
    QImage createBackgroundImage() override;
    QString scoreboardName() const override { return QStringLiteral("Flipboard"); }
    // 100 or more is refused: nothing changes.
    int64_t drawnScoreLimit() const override;
    // Two digits with the cards' kerning.
    void drawScore(Label& label, int64_t score) const override;
    void updateScoreboardUI() override;

    // One score card with its ring notch, at an offset from the board's origin.
    static void drawPanel(QPainter& painter, const QPointF& point, const std::array<SBRgba, 2>& withGradient);

    // White, centred, "Arial-BoldMT" 24, black shadow at 1, 1.
    static std::shared_ptr<Label> createUILabel(const QRectF& frame);
    // Black, centred, "Arial-BoldMT" 40, no shadow.
    static std::shared_ptr<Label> createBlackUILabel(const QRectF& frame);
    // The text with a kerning of 19 after every character.
    static AttributedText attributedText(const QString& string);

private:
};
