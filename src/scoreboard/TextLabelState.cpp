#include "scoreboard/TextLabelState.h"

#include <vector>

void TextLabelState::setText(const QString& text) {
    // A null text and an empty one compare equal in Qt, but "no text yet" must still
    // count as a change when a text arrives.
    if (m_attributed.runs.isEmpty() && m_attributed.text == text && m_attributed.text.isNull() == text.isNull()) return;
    m_attributed = AttributedText{text, {}};
    notify();
}

void TextLabelState::setAttributedText(const AttributedText& text) {
    if (m_attributed == text && m_attributed.text.isNull() == text.text.isNull()) return;
    m_attributed = text;
    notify();
}

void TextLabelState::setFrame(const QRectF& frame) { assign(m_frame, frame); }
void TextLabelState::setFontName(const QString& name) { assign(m_fontName, name); }
void TextLabelState::setFontSize(double size) { assign(m_fontSize, size); }
void TextLabelState::setTextColor(const QColor& color) { assign(m_textColor, color); }
void TextLabelState::setBackgroundColor(const QColor& color) { assign(m_backgroundColor, color); }
void TextLabelState::setTextAlignment(Qt::Alignment alignment) { assign(m_alignment, alignment); }
void TextLabelState::setHidden(bool hidden) { assign(m_hidden, hidden); }

TextLabelState::ListenerId TextLabelState::addChangeListener(Listener listener) {
    const ListenerId id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void TextLabelState::removeChangeListener(ListenerId id) { m_listeners.erase(id); }

void TextLabelState::notify() {
    // Listeners may add or remove listeners while being told.
    std::vector<ListenerId> ids;
    ids.reserve(m_listeners.size());
    for (const auto& [id, listener] : m_listeners) ids.push_back(id);
    for (ListenerId id : ids) {
        auto it = m_listeners.find(id);
        if (it == m_listeners.end()) continue;
        Listener listener = it->second;
        listener();
    }
}
