#pragma once
#include <QColor>
#include <QPushButton>
#include <optional>

// A flat button whose background shades with its state: darker while pressed
// or selected (checked), paler while disabled. The plain colour is the one
// given to setNewBackgroundColor, or else the palette's button colour the
// first time a state changes. Optionally draws a hairline along its top edge.
class HLButton : public QPushButton {
    Q_OBJECT
public:
    explicit HLButton(const QString& title = {}, QWidget* parent = nullptr);

    void setNewBackgroundColor(const QColor& color);
    // The plain colour; captured from the palette (dropping the top line) when
    // none was given yet.
    QColor originalBackgroundColor();
    // The colour drawn now.
    QColor backgroundColor() const { return m_background; }

    // Same title for every state; Qt buttons have one title.
    void setTitle(const QString& title) { setText(title); }

    // The state looks. Qt drives these from presses, toggles and enabling.
    void setHighlighted(bool highlighted);
    void setSelected(bool selected);
    void setEnabled(bool enabled);

    bool hasTopLine() const { return m_hasTopLine; }
    void setHasTopLine(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showColor(const QColor& color);
    QColor originalColorForText() const;

    std::optional<QColor> m_original;
    QColor m_background;
    bool m_hasTopLine = false;
};
