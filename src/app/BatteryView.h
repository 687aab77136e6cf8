#pragma once
#include <QWidget>
#include <cstdint>

class QVariantAnimation;

// A battery gauge: a frame with a fill that grows with the value, red below
// a tenth, orange below a quarter, green above. Drawn, so any size works;
// the small look (thinner frame) is used unless the gauge is 20 pixels high.
class BatteryView : public QWidget {
    Q_OBJECT
public:
    explicit BatteryView(QWidget* parent = nullptr);

    int64_t currentValue() const { return m_value; }
    // Clamped to minimum..maximum; an unchanged value is ignored.
    void setCurrentValue(int64_t value);
    int64_t minimum() const { return m_minimum; }
    void setMinimum(int64_t minimum) { m_minimum = minimum; }
    int64_t maximum() const { return m_maximum; }
    void setMaximum(int64_t maximum) { m_maximum = maximum; }
    bool animate() const { return m_animate; }
    void setAnimate(bool on) { m_animate = on; }
    // Kept; setting it also sets the look: disabled is half transparent with
    // an empty gauge (used while the level is unknown). A new gauge looks
    // enabled although the flag starts off.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    enum class Fuel { Red, Orange, Green, Empty };
    Fuel fuel() const;
    // The fill's width in pixels once any animation has finished (0 when empty for want of a range).
    int fuelWidth() const { return m_targetFuelWidth; }

    QSize sizeHint() const override { return {40, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A maximum at or below the minimum leaves no level to show: the gauge is empty.
    bool hasRange() const;
    double fraction() const;
    QRectF frameRect() const;
    int maximumFuelWidth() const;
    int fuelWidthFor(double fraction) const;

    int64_t m_minimum = 0;
    int64_t m_maximum = 100;
    int64_t m_value = -1;  // nothing shown yet
    bool m_animate = true;
    bool m_enabled = false;
    bool m_dimmed = false;
    int m_targetFuelWidth = 0;
    double m_shownFuelWidth = 0;
    QVariantAnimation* m_animation;
};
