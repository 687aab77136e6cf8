/*
 * Keeps all text settings in one TextStyle. Each style setter does nothing when the value is
 * unchanged; otherwise it drops the cached TextBlock and calls contentChanged. textBlock rebuilds
 * the layout lazily for the current bounds size, and paintContent draws it clipped to the label
 * with a shadow through PaintLayer. The shadow setters call only contentChanged, because the
 * shadow does not change the layout.
 */
#include "scoreboard/Label.h"

#include "scoreboard/PaintLayer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

Label::Label(const QRectF& frame) : View(frame) {}

void Label::setTextStyle(const TextStyle& style) {
    // QString treats null and empty as equal, so the extra isNull test makes a switch between the
    // two still count as a change.
    if (style == m_style && style.text.text.isNull() == m_style.text.text.isNull()) return;
    m_style = style;
    styleChanged();
}

void Label::styleChanged() {
    m_block.reset();
    contentChanged();
}

void Label::setText(const QString& text) {
    // Text with attributed runs is always replaced, even when the plain text matches, so the runs
    // are dropped.
    if (m_style.text.runs.isEmpty() && m_style.text.text == text) return;
    m_style.text = AttributedText{text, {}};
    styleChanged();
}

void Label::setAttributedText(const AttributedText& text) {
    if (m_style.text == text) return;
    m_style.text = text;
    styleChanged();
}

void Label::setFont(const QString& name, double size) {
    if (name == m_style.fontName && size == m_style.fontSize) return;
    m_style.fontName = name;
    m_style.fontSize = size;
    styleChanged();
}

// Both single setters go through setFont, so its equality check applies to them.
void Label::setFontName(const QString& name) { setFont(name, m_style.fontSize); }
void Label::setFontSize(double size) { setFont(m_style.fontName, size); }

void Label::setTextColor(const QColor& color) {
    if (color == m_style.textColor) return;
    m_style.textColor = color;
    styleChanged();
}

void Label::setTextAlignment(Qt::Alignment alignment) {
    if (alignment == m_style.alignment) return;
    m_style.alignment = alignment;
    styleChanged();
}

void Label::setKerning(double kerning) {
    // A non-finite kerning is stored as 0.
    if (!std::isfinite(kerning)) kerning = 0;
    if (kerning == m_style.kerning) return;
    m_style.kerning = kerning;
    styleChanged();
}

void Label::setNumberOfLines(int lines) {
    // Negative line counts become 0.
    lines = std::max(lines, 0);
    if (lines == m_style.numberOfLines) return;
    m_style.numberOfLines = lines;
    styleChanged();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    if (mode == m_style.lineBreakMode) return;
    m_style.lineBreakMode = mode;
    styleChanged();
}

std::shared_ptr<Label> Label::boardLabel(const QRectF& frame, const QColor& color, Qt::Alignment alignment,
                                         const QString& font, double size) {
    auto label = std::make_shared<Label>(frame);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setFont(font, size);
    // Shrink-to-fit is turned on last, after the font size it scales from has been set.
    label->shrinkToFitWidth();
    return label;
}

void Label::shrinkToFitWidth() {
    setAdjustsFontSizeToFitWidth(true);
    // A 24-unit font can shrink to 6.
    setMinimumScaleFactor(0.25);
    setBaselineAdjustment(BaselineAdjustment::AlignCenters);
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    if (adjusts == m_style.adjustsFontSizeToFitWidth) return;
    m_style.adjustsFontSizeToFitWidth = adjusts;
    styleChanged();
}

void Label::setMinimumScaleFactor(double scale) {
    // Clamped to 0–1; NaN and infinities become 0.
    scale = std::isfinite(scale) ? std::clamp(scale, 0.0, 1.0) : 0.0;
    if (scale == m_style.minimumScaleFactor) return;
    m_style.minimumScaleFactor = scale;
    styleChanged();
}

void Label::setBaselineAdjustment(BaselineAdjustment adjustment) {
    if (adjustment == m_style.baselineAdjustment) return;
    m_style.baselineAdjustment = adjustment;
    styleChanged();
}

void Label::setShadowColor(const QColor& color) {
    if (color == m_shadowColor) return;
    m_shadowColor = color;
    contentChanged();
}

void Label::setShadowOffset(const QPointF& offset) {
    if (offset == m_shadowOffset) return;
    m_shadowOffset = offset;
    contentChanged();
}

void Label::setShadowBlur(double blur) {
    // A negative or non-finite blur becomes 0.
    blur = std::isfinite(blur) ? std::max(blur, 0.0) : 0.0;
    if (blur == m_shadowBlur) return;
    m_shadowBlur = blur;
    contentChanged();
}

const TextBlock& Label::textBlock() const {
    const QSizeF size = bounds().size();
    // The layout is rebuilt only when the bounds size changes; moving the label keeps it.
    if (!m_block || m_blockSize != size) {
        m_block.emplace(m_style, size);
        m_blockSize = size;
    }
    return *m_block;
}

double Label::textWidthForFontSize(double size) const {
    // Uses only the plain text, not any runs, and ignores the current bounds.
    return TextBlock::measure(m_style.text.text, m_style.fontName, size);
}

void Label::paintContent(QPainter& painter) const {
    const TextBlock& block = textBlock();
    if (block.isEmpty()) return;
    // Whatever the text, nothing of it (glyph overshoot, shadow, a line taller
    // than the box) lands outside the label's own box.
    painter.save();
    painter.setClipRect(bounds(), Qt::IntersectClip);
    // Glyphs may reach a little beyond their line boxes.
    const double overshoot = block.fontSize() * 0.5;
    PaintLayer::drawWithShadow(painter, block.textRect().adjusted(-overshoot, -overshoot, overshoot, overshoot),
                               m_shadowColor, m_shadowOffset, m_shadowBlur,
                               [&block](QPainter& p) { block.draw(p); });
    painter.restore();
}
