/*
 * Mirrors a shared TextLabelState onto this Label. The constructor copies every field once; then a
 * change listener on the state copies only the fields whose values differ from the last copy kept
 * in m_last, so a change that leaves the shown text and look alike sets nothing on the view. The
 * destructor removes the listener again.
 */
#include "scoreboard/ClockLabelView.h"

#include "scoreboard/TQTimerLabel.h"

ClockLabelView::ClockLabelView(std::shared_ptr<TextLabelState> state)
    : m_state(state ? std::move(state) : std::make_shared<TextLabelState>()) {
    // The first copy takes every field, before the listener can run.
    sync(true);
    // The listener captures this; the destructor removes it before the view goes away.
    m_listener = m_state->addChangeListener([this] { sync(false); });
}

ClockLabelView::ClockLabelView(const TQTimerLabel& clock) : ClockLabelView(clock.timeLabel()) {}

ClockLabelView::~ClockLabelView() { m_state->removeChangeListener(m_listener); }

void ClockLabelView::sync(bool all) {
    const TextLabelState& s = *m_state;
    // Whether the plain text is null is tracked on its own, so switching between null and non-null
    // text is copied even when the attributed text compares equal.
    if (all || s.attributedText() != m_last.text || s.text().isNull() != m_last.textIsNull) {
        m_last.text = s.attributedText();
        m_last.textIsNull = s.text().isNull();
        setAttributedText(s.attributedText());
    }
    if (all || s.fontName() != m_last.fontName || s.fontSize() != m_last.fontSize) {
        m_last.fontName = s.fontName();
        m_last.fontSize = s.fontSize();
        setFont(s.fontName(), s.fontSize());
    }
    if (all || s.textColor() != m_last.textColor) {
        m_last.textColor = s.textColor();
        setTextColor(s.textColor());
    }
    if (all || s.backgroundColor() != m_last.backgroundColor) {
        m_last.backgroundColor = s.backgroundColor();
        setBackgroundColor(s.backgroundColor());
    }
    if (all || s.textAlignment() != m_last.alignment) {
        m_last.alignment = s.textAlignment();
        setTextAlignment(s.textAlignment());
    }
    if (all || s.frame() != m_last.frame) {
        m_last.frame = s.frame();
        setFrame(s.frame());
    }
    // Hidden last: showing the view raises the render flag with everything else in place.
    if (all || s.hidden() != m_last.hidden) {
        m_last.hidden = s.hidden();
        setHidden(s.hidden());
    }
}
