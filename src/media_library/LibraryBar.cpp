/*
 * Builds a horizontal bar with three slots: a left button group, a centred rich-text title and a
 * right button group. The side groups have stretch 1 each and the title has 2.
 */
#include "media_library/LibraryBar.h"

#include <QHBoxLayout>

LibraryBar::LibraryBar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground);
    // The application's palette and buttons, as in the settings and the editors.
    setStyleSheet("LibraryBar { background: palette(window); }");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    m_left = new QHBoxLayout;
    m_right = new QHBoxLayout;
    row->addLayout(m_left, 1);
    m_title.setAlignment(Qt::AlignCenter);
    m_title.setTextFormat(Qt::RichText);
    row->addWidget(&m_title, 2);
    row->addLayout(m_right, 1);
    // Each stretch acts as a spring. Left buttons are inserted before it, so they pack to the left
    // edge. Right buttons are appended after the right stretch, so they pack to the right edge.
    m_left->addStretch(1);
    m_right->addStretch(1);
}

QPushButton* LibraryBar::addButton(const QString& text, bool left) {
    auto* button = new QPushButton(text, this);
    button->setCursor(Qt::PointingHandCursor);
    if (left) m_left->insertWidget(m_left->count() - 1, button);
    else m_right->addWidget(button);
    return button;
}

void LibraryBar::setTitle(const QString& line1, const QString& line2) {
    if (line2.isEmpty()) {
        // Both lines are HTML-escaped because the label renders rich text.
        m_title.setText(QString("<b style='font-size:18px'>%1</b>").arg(line1.toHtmlEscaped()));
        return;
    }
    m_title.setText(QString("<b style='font-size:15px'>%1</b><br><span style='font-size:10px'>%2</span>")
                        .arg(line1.toHtmlEscaped(), line2.toHtmlEscaped()));
}
