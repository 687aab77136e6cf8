/*
 * Holds the view tree drawn over video and renders it into overlay images at a limited rate. A new
 * root or frame size forces the next render. setNeedsDisplay schedules displayIfNeeded no sooner
 * than one frame interval after the last render. displayIfNeeded renders only when pending and
 * either forced or wanted by the tree, then passes the image to the overlay source.
 */
#include "scoreboard/ScoreboardElement.h"

#include "platform/MainQueue.h"
#include "scoreboard/BoardRenderer.h"
#include "scoreboard/View.h"

#include <algorithm>

std::shared_ptr<ScoreboardElement> ScoreboardElement::create(Scheduler& scheduler) {
    return std::shared_ptr<ScoreboardElement>(new ScoreboardElement(scheduler));
}

ScoreboardElement::ScoreboardElement(Scheduler& scheduler)
    : m_scheduler(scheduler), m_source(OverlaySource::create()) {}

void ScoreboardElement::setCanvasViews(std::shared_ptr<View> root) {
    if (root == m_root) return;
    m_root = std::move(root);
    m_force = true;
}

void ScoreboardElement::setFrameSize(QSize size) {
    if (size == m_frameSize || size.isEmpty()) return;
    m_frameSize = size;
    m_force = true;
    if (m_frameSizeHandler) m_frameSizeHandler(size);
    setNeedsDisplay();
}

void ScoreboardElement::noteFrameSize(QSize size) {
    // Moves to the main queue and holds only a weak reference, so an element already gone just
    // drops the size.
    MainQueue::async([weak = weak_from_this(), size] {
        if (auto self = weak.lock()) self->setFrameSize(size);
    });
}

double ScoreboardElement::renderScale() const {
    if (!m_root || m_frameSize.isEmpty() || m_root->bounds().width() <= 0) return 1.0;
    // For example, a frame 1920 wide over a 1280-wide tree gives 1.5.
    return m_frameSize.width() / m_root->bounds().width();
}

void ScoreboardElement::setNeedsDisplay() {
    m_pending = true;
    if (m_timer.isActive()) return;
    const double now = m_scheduler.clock().now();
    // For example, a last render at 10.00 with interval 0.033 and now at 10.01 gives a delay of
    // 0.023. The first render is scheduled at once.
    const double delay = m_hasRendered ? std::max(0.0, m_lastRender + m_frameInterval - now) : 0.0;
    m_timer = ScheduledTimer(m_scheduler, m_scheduler.after(delay, [this] {
                                 m_timer.release();
                                 displayIfNeeded();
                             }));
}

bool ScoreboardElement::displayIfNeeded(bool convertNow) {
    m_timer.reset();
    if (!m_pending) return false;
    m_pending = false;
    if (!m_root || (!m_force && !m_root->needsRender())) return false;
    BoardRenderer::renderInto(m_image, *m_root, renderScale());
    m_root->clearNeedsRender();
    m_force = false;
    ++m_renderCount;
    m_hasRendered = true;
    m_lastRender = m_scheduler.clock().now();
    // Until a frame size is known, the rendered image's own size is used.
    const QSize frameSize = m_frameSize.isEmpty() ? m_image.size() : m_frameSize;
    if (convertNow)
        m_source->update(m_image, frameSize);
    else
        m_source->updateAsync(m_image, frameSize);
    return true;
}
