#pragma once
#include <QPointer>
#include <QRegion>
#include <QWidget>

class BasketballControlsWidget;

// What the camera screen's controls container holds in the basketball
// edition: the controls' column at the right edge, over a picture that stays
// visible and clickable, and the set-up wizard's dimmed overlay above both.
// The frame covers the whole screen, so the screen lifting its container
// cannot put the controls over the wizard. The column flows into two where
// the screen is too low for one. GUI thread.
class BasketballControlsFrame final : public QWidget {
    Q_OBJECT
public:
    // Takes the controls' column (owned from now on).
    explicit BasketballControlsFrame(BasketballControlsWidget* controls, QWidget* parent = nullptr);

    BasketballControlsWidget* controls() const { return m_controls; }
    // The overlay (made by the caller as this frame's child) over everything while the wizard shows.
    void setOverlay(QWidget* overlay);
    void setOverlayShown(bool shown);
    // Where the frame takes clicks (its own coordinates); empty: everywhere.
    QRegion clickArea() const { return m_clickArea; }

signals:
    void clickAreaChanged(const QRegion& area);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void place();
    QPointer<BasketballControlsWidget> m_controls;
    QPointer<QWidget> m_overlay;
    bool m_overlayShown = false;
    QRegion m_clickArea;
};
