/*
 * Paints a flat, rounded push button whose fill follows its state. Qt's pressed, released and
 * toggled signals, and enable changes, each pick a shade of one plain colour and hand it to
 * showColor, which stores it in m_background and repaints. The plain colour lives in m_original
 * once it is given or first asked for; the darker and paler shades come from SBRgba. paintEvent
 * reads only m_background, so a new state shows only if it goes through showColor.
 */
#include "app/HLButton.h"

#include "app/SBRgba.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
QColor darker(const QColor& color) {
    return SBRgba::fromQColor(color).darkerColor().toQColor();
}
QColor lighter(const QColor& color) {
    return SBRgba::fromQColor(color).lighterColor().toQColor();
}
}  // namespace

HLButton::HLButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, Qt::white);
    setPalette(pal);
    // Seeds the drawn colour from the palette; originalBackgroundColor adopts it as the plain
    // colour if no other was given before the first state change.
    m_background = palette().color(QPalette::Button);
    connect(this, &QAbstractButton::pressed, this, [this] { setHighlighted(true); });
    connect(this, &QAbstractButton::released, this, [this] { setHighlighted(false); });
    connect(this, &QAbstractButton::toggled, this, [this](bool on) { setSelected(on); });
}

void HLButton::setNewBackgroundColor(const QColor& color) {
    m_original = color;
    showColor(color);
}

QColor HLButton::originalBackgroundColor() {
    // On the first call without a given colour, the current fill becomes the plain colour for
    // good, and the top line is switched off.
    if (!m_original) {
        m_original = m_background;
        m_hasTopLine = false;
    }
    return *m_original;
}

void HLButton::setHighlighted(bool highlighted) {
    // A checked button stays dark after release, so letting go of a selected button does not flash
    // back to the plain colour.
    showColor(highlighted || isChecked() ? darker(originalBackgroundColor()) : originalBackgroundColor());
}

void HLButton::setSelected(bool selected) {
    if (isCheckable() && isChecked() != selected) {
        setChecked(selected);  // comes back here through toggled
        return;
    }
    // Reached once the check state already matches, or for a non-checkable button, which can show
    // the dark shade without being checked.
    showColor(selected ? darker(originalBackgroundColor()) : originalBackgroundColor());
}

void HLButton::setEnabled(bool enabled) {
    QPushButton::setEnabled(enabled);  // the look follows in changeEvent
}

void HLButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        showColor(isEnabled() ? originalBackgroundColor() : lighter(originalBackgroundColor()));
}

void HLButton::setHasTopLine(bool on) {
    m_hasTopLine = on;
    update();
}

void HLButton::showColor(const QColor& color) {
    m_background = color;
    update();
}

QSize HLButton::sizeHint() const {
    const QFontMetrics fm(font());
    // Text width plus 20 px on each side, and at least 40 px tall: an 80 px title in an 18 px-high
    // font asks for 120 × 40.
    return {fm.horizontalAdvance(text()) + 40, std::max(40, fm.height() + 20)};
}

QColor HLButton::originalColorForText() const {
    // This is const, so unlike originalBackgroundColor it never captures a colour: before a plain
    // colour exists it falls back to the current fill.
    return m_original.value_or(m_background);
}

void HLButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased 1.5 px focus outline inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r, 8, 8);
    p.fillPath(shape, m_background);
    if (hasFocus() && isEnabled()) {
        p.setPen(QPen(QColor(255, 255, 255, 150), 1.5));
        p.drawPath(shape);
    }
    // On the pale disabled shade white text would vanish: use a deep shade
    // of the button's own colour.
    const QColor text = isEnabled() ? palette().color(QPalette::ButtonText)
                                    : SBRgba::fromQColor(originalColorForText()).darkerColor().toQColor();
    p.setPen(text);
    p.setFont(font());
    p.drawText(rect().adjusted(10, 0, -10, 0), Qt::AlignCenter, this->text());
    if (m_hasTopLine) {
        QPen line(QColor::fromRgbF(0.8f, 0.8f, 0.8f, 0.9f), 1.5);
        line.setCapStyle(Qt::RoundCap);
        p.setPen(line);
        p.drawLine(QPointF(0, 0), QPointF(width(), 0));
    }
}
