#pragma once
#include "scoreboard/TextBlock.h"
#include "scoreboard/TextStyle.h"
#include "scoreboard/View.h"

#include <QPointF>
#include <memory>
#include <optional>

// A board's text view: one font at a size in design units, a colour, horizontal
// alignment (vertically the text is centred), optional shrink-to-fit down to a minimum
// scale, line count and truncation, a shadow, and kerning. Drawing never leaves the
// label's box: text that does not fit is cut or clipped, shadow included.
class Label : public View {
public:
    explicit Label(const QRectF& frame = {});
    // How the boards make their labels: a colour, an alignment and a font, with
    // text that shrinks to fit (shrinkToFitWidth).
    static std::shared_ptr<Label> boardLabel(const QRectF& frame, const QColor& color, Qt::Alignment alignment,
                                             const QString& font, double size);

    // Plain text drops any attributed runs.
    const QString& text() const { return m_style.text.text; }
    void setText(const QString& text);
    const AttributedText& attributedText() const { return m_style.text; }
    void setAttributedText(const AttributedText& text);

    const QString& fontName() const { return m_style.fontName; }
    double fontSize() const { return m_style.fontSize; }
    void setFont(const QString& name, double size);
    void setFontName(const QString& name);
    void setFontSize(double size);
    const QColor& textColor() const { return m_style.textColor; }
    void setTextColor(const QColor& color);
    Qt::Alignment textAlignment() const { return m_style.alignment; }
    void setTextAlignment(Qt::Alignment alignment);
    double kerning() const { return m_style.kerning; }
    void setKerning(double kerning);
    int numberOfLines() const { return m_style.numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_style.lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return m_style.adjustsFontSizeToFitWidth; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumScaleFactor() const { return m_style.minimumScaleFactor; }
    void setMinimumScaleFactor(double scale);
    BaselineAdjustment baselineAdjustment() const { return m_style.baselineAdjustment; }
    void setBaselineAdjustment(BaselineAdjustment adjustment);
    // Text wider than the label shrinks down to a quarter of its size, kept on the label's centre line.
    void shrinkToFitWidth();

    // No shadow while the colour is invalid or fully transparent. Offset and blur are in
    // the label's design units.
    const QColor& shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor& color);
    QPointF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const QPointF& offset);
    double shadowBlur() const { return m_shadowBlur; }
    void setShadowBlur(double blur);

    const TextStyle& textStyle() const { return m_style; }
    // The text as it will be drawn in the current bounds.
    const TextBlock& textBlock() const;
    // Width of the label's text on one line at another size, in its own font without
    // kerning; boards use it to find a size at which two names fit alike.
    double textWidthForFontSize(double size) const;

protected:
    void paintContent(QPainter& painter) const override;
    // Replaces the whole style at once (for views that mirror another label's state).
    void setTextStyle(const TextStyle& style);

private:
    void styleChanged();

    TextStyle m_style;
    QColor m_shadowColor;
    QPointF m_shadowOffset{0, -1};
    double m_shadowBlur = 0.0;
    mutable std::optional<TextBlock> m_block;
    mutable QSizeF m_blockSize;
};
