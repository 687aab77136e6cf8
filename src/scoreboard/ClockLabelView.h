#pragma once
#include "scoreboard/Label.h"
#include "scoreboard/TextLabelState.h"

#include <memory>

class TQTimerLabel;

// Shows a clock label on a board. The clock writes its text and look into a
// TextLabelState; this view mirrors that state and so raises the board's render flag only
// when the shown text or look really changed (once a second for an "m:ss" clock).
//
// A field is copied only when the state changed it, so what the board sets on the view
// itself (its scale and position, a shadow, hiding it) stays until the state changes
// that same field.
class ClockLabelView : public Label {
public:
    explicit ClockLabelView(std::shared_ptr<TextLabelState> state);
    // Shows the clock's time label (the clock's own label unless it was given another).
    explicit ClockLabelView(const TQTimerLabel& clock);
    ~ClockLabelView() override;

    const std::shared_ptr<TextLabelState>& state() const { return m_state; }

private:
    struct Mirrored {
        AttributedText text;
        bool textIsNull = true;
        QString fontName;
        double fontSize = 0.0;
        QColor textColor;
        QColor backgroundColor;
        Qt::Alignment alignment;
        bool hidden = false;
        QRectF frame;
    };

    void sync(bool all);

    std::shared_ptr<TextLabelState> m_state;
    TextLabelState::ListenerId m_listener = 0;
    Mirrored m_last;
};
