#include "app/ElidedText.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QStyle>
#include <QStylePainter>
#include <QStyleOptionButton>
#include <algorithm>

namespace {
// Enough of a name to tell it from another before the "…".
constexpr int kLeastCharacters = 6;

int leastTextWidth(const QFontMetrics& metrics, const QString& kept) {
    return metrics.horizontalAdvance(QLatin1Char('M')) * kLeastCharacters + metrics.horizontalAdvance(kept);
}
}  // namespace

QString ElidedText::fit(const QFontMetrics& metrics, const QString& name, const QString& kept, int width) {
    // What fits is left whole: elidedText() measures in fractions and may cut a text
    // that its rounded width, the one the label asked for, says fits.
    if (metrics.horizontalAdvance(name + kept) <= width) return name + kept;
    int room = std::max(0, width - metrics.horizontalAdvance(kept));
    QString shown = metrics.elidedText(name, Qt::ElideRight, room) + kept;
    // Shaped as one line, the two parts may take a little more than each alone
    // (joined scripts such as Devanagari): shorten the name until the line fits.
    const int step = std::max(1, metrics.horizontalAdvance(QChar(0x2026)) / 2);
    while (room > 0 && metrics.horizontalAdvance(shown) > width) {
        room = std::max(0, room - step);
        shown = metrics.elidedText(name, Qt::ElideRight, room) + kept;
    }
    return shown;
}

QString ElidedText::inMessage(const QString& name) {
    return fit(QFontMetrics(QGuiApplication::font()), name, {}, kPreferredWidth);
}

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);  // names from outside are shown as written
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setTexts(const QString& name, const QString& kept) {
    m_name = name;
    m_kept = kept;
    setToolTip(fullText());
    elide();
    updateGeometry();
}

void ElidedLabel::setPreferredWidth(int pixels) {
    m_preferredWidth = pixels;
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const int margins = contentsMargins().left() + contentsMargins().right() + 2 * margin();
    const int wanted = std::min(metrics.horizontalAdvance(fullText()), std::max(m_preferredWidth, leastTextWidth(metrics, m_kept)));
    return {wanted + margins, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const int margins = contentsMargins().left() + contentsMargins().right() + 2 * margin();
    const int least = std::min(metrics.horizontalAdvance(fullText()), leastTextWidth(metrics, m_kept));
    return {least + margins, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    elide();
}

void ElidedLabel::elide() {
    // A hidden label has no width of its own yet (its layout has not run): it holds
    // everything until it is shown, when its first resize shortens it.
    const int width = contentsRect().width() - 2 * margin();
    const QString shown = isVisible() ? ElidedText::fit(fontMetrics(), m_name, m_kept, width) : fullText();
    if (shown != text()) QLabel::setText(shown);
}

ElidedButton::ElidedButton(const QString& name, const QString& kept, QWidget* parent)
    : QPushButton(name + kept, parent), m_name(name), m_kept(kept) {
    setToolTip(fullText());
}

QSize ElidedButton::sizeForTextWidth(int width) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QFontMetrics metrics = fontMetrics();
    const QSize contents(width, metrics.height());
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
}

QSize ElidedButton::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const int wanted = std::min(metrics.horizontalAdvance(fullText()),
                                std::max(ElidedText::kPreferredWidth, leastTextWidth(metrics, m_kept)));
    return sizeForTextWidth(wanted);
}

QSize ElidedButton::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return sizeForTextWidth(std::min(metrics.horizontalAdvance(fullText()), leastTextWidth(metrics, m_kept)));
}

void ElidedButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    elide();
}

void ElidedButton::elide() {
    // The room for text is what the style leaves inside the button's frame and padding.
    const int frame = sizeForTextWidth(0).width();
    const QString shown = ElidedText::fit(fontMetrics(), m_name, m_kept, width() - frame);
    if (shown != text()) setText(shown);
}

void ElidedComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
