#pragma once
#include "platform/Result.h"
#include "scoreboard/EdgeInsets.h"
#include "scoreboard/ScoreboardTypes.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class SBStorage;

enum class MarginSide { Top = 0, Left = 1, Right = 2, Bottom = 3 };

// The position editor without widgets: the board's location and its four margins,
// read from the store at opening and written back when the editor closes (Back or
// Done). The preview rectangle is the board's own placement on the canvas, so what
// the user sees while dragging is where the board will be recorded.
class PositionController {
public:
    // `canvas` is the video canvas, `scale` the board's scale on it (canvas units per
    // design unit) and `boardSize` the scaled board on the canvas.
    PositionController(SBStorage& storage, const QSizeF& canvas, double scale, const QSizeF& boardSize,
                       std::function<void()> doneSelected = {});

    ScoreboardLocation location() const { return m_location; }
    void selectLocation(ScoreboardLocation location);
    // Whether a side's caption, stepper and field are shown for the current location.
    bool marginShown(MarginSide side) const;

    double margin(MarginSide side) const { return m_margins[index(side)]; }
    QString marginText(MarginSide side) const;
    // Typed text (empty is 0): a number from 0 to the canvas side, else refused with the reason.
    Result<> typeMargin(MarginSide side, const QString& text);
    // A stepper's value; refused like typed text.
    Result<> stepMargin(MarginSide side, double value);
    double marginLimit(MarginSide side) const;

    const QSizeF& canvas() const { return m_canvas; }
    double scale() const { return m_scale; }
    const QSizeF& boardSize() const { return m_boardSize; }
    // The board editor's scale changed while this editor is open: the board is shown,
    // and dragged, at the new scale; location and margins stay.
    void setBoard(double scale, const QSizeF& boardSize);
    // Where the board lands on the canvas with the current location and margins.
    QRectF boardRect() const;
    // The board dragged so its top-left corner is at `topLeft` on the canvas: the
    // nearest location is taken and the margins measured from its edges.
    void dragBoardTo(const QPointF& topLeft);

    // Writes location and margins to the store.
    void save();
    void back() { save(); }
    void done();

private:
    static size_t index(MarginSide side) { return static_cast<size_t>(side); }
    EdgeInsets insets() const;

    SBStorage& m_sb;
    QSizeF m_canvas;
    double m_scale = 1.0;
    QSizeF m_boardSize;
    std::function<void()> m_doneSelected;
    ScoreboardLocation m_location;
    std::array<double, 4> m_margins{};  // design units: top, left, right, bottom
};
