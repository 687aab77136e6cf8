#pragma once
#include "platform/Scheduler.h"
#include "platform/frames/OverlaySource.h"

#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>

class View;

// Renders a board's canvas views into the overlay the blend lays over the camera picture.
// Rendering is on demand: a request is served on the scheduler, requests in between are
// merged, and renders are at least one frame interval apart, so a value change costs one
// render however many labels it touched and a fast clock can't render more often than
// frames are made. A request when nothing visible changed renders nothing. Each render is
// at the frames' own resolution and is converted once into patches by the overlay source.
// Main thread, except noteFrameSize.
class ScoreboardElement : public std::enable_shared_from_this<ScoreboardElement> {
public:
    static std::shared_ptr<ScoreboardElement> create(Scheduler& scheduler);
    ScoreboardElement(const ScoreboardElement&) = delete;
    ScoreboardElement& operator=(const ScoreboardElement&) = delete;

    const std::shared_ptr<OverlaySource>& source() const { return m_source; }

    // The root of what is rendered; its bounds are the canvas in design units.
    const std::shared_ptr<View>& canvasViews() const { return m_root; }
    void setCanvasViews(std::shared_ptr<View> root);

    // The frames' size in pixels; a change renders again.
    QSize frameSize() const { return m_frameSize; }
    void setFrameSize(QSize size);
    // Told to the board after a change of frame size, before the render it causes.
    void setFrameSizeHandler(std::function<void(QSize)> handler) { m_frameSizeHandler = std::move(handler); }
    // From any thread: the frames the overlay lands on have this size.
    void noteFrameSize(QSize size);
    // Output pixels per canvas unit.
    double renderScale() const;

    double frameInterval() const { return m_frameInterval; }
    void setFrameInterval(double seconds) { m_frameInterval = seconds > 0 ? seconds : 0; }

    // Asks for a render; it happens on the scheduler.
    void setNeedsDisplay();
    bool hasPendingDisplay() const { return m_timer.isActive(); }
    // Serves a pending request now. With `convertNow` the overlay is also converted on this
    // thread, so the blend has it before this returns. True when it rendered.
    bool displayIfNeeded(bool convertNow = false);

    int64_t renderCount() const { return m_renderCount; }
    const QImage& lastRendering() const { return m_image; }

private:
    explicit ScoreboardElement(Scheduler& scheduler);

    Scheduler& m_scheduler;
    std::shared_ptr<OverlaySource> m_source;
    std::shared_ptr<View> m_root;
    QSize m_frameSize;
    std::function<void(QSize)> m_frameSizeHandler;
    double m_frameInterval = 1.0 / 30.0;
    ScheduledTimer m_timer;
    bool m_force = false;  // render even if the tree reports no change (new size)
    bool m_pending = false;
    bool m_hasRendered = false;
    double m_lastRender = 0;
    int64_t m_renderCount = 0;
    QImage m_image;
};
