#pragma once
#include "scoreboard/AttributedText.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>

// What a text label shows, as plain data. The board's view layer paints it; whoever
// draws it listens for changes and re-renders. Listeners hear only real changes, so a
// clock that sets the same text every tick costs nothing downstream.
class TextLabelState {
public:
    using Listener = std::function<void()>;
    using ListenerId = uint64_t;

    TextLabelState() = default;
    TextLabelState(const TextLabelState&) = delete;
    TextLabelState& operator=(const TextLabelState&) = delete;

    // A label that was never given a text has a null text (QString::isNull).
    const QString& text() const { return m_attributed.text; }
    void setText(const QString& text);  // drops any attributed runs
    const AttributedText& attributedText() const { return m_attributed; }
    void setAttributedText(const AttributedText& text);

    const QRectF& frame() const { return m_frame; }
    void setFrame(const QRectF& frame);
    const QString& fontName() const { return m_fontName; }
    void setFontName(const QString& name);
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size);
    const QColor& textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    const QColor& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setTextAlignment(Qt::Alignment alignment);
    bool hidden() const { return m_hidden; }
    void setHidden(bool hidden);

    ListenerId addChangeListener(Listener listener);
    void removeChangeListener(ListenerId id);

private:
    template <typename T> void assign(T& field, const T& value) {
        if (field == value) return;
        field = value;
        notify();
    }
    void notify();

    AttributedText m_attributed;
    QRectF m_frame;
    QString m_fontName;
    double m_fontSize = 17.0;
    QColor m_textColor = Qt::black;
    QColor m_backgroundColor = Qt::transparent;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_hidden = false;
    std::map<ListenerId, Listener> m_listeners;
    ListenerId m_nextListener = 1;
};
