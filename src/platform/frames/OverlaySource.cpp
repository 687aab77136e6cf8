/*
 * Turns board renderings into overlays and hands them to the connected targets, numbering each
 * rendering with a generation taken under m_mutex. Conversion runs either on the caller (update)
 * or on one pooled worker at a time (updateAsync and drain). Every result goes through deliver,
 * which under m_deliveryMutex drops anything older than what was already handed on.
 */
#include "platform/frames/OverlaySource.h"

#include <QThreadPool>

std::shared_ptr<OverlaySource> OverlaySource::create() { return std::shared_ptr<OverlaySource>(new OverlaySource()); }

void OverlaySource::addTarget(FrameTargetPtr target, int index) {
    if (!target) return;
    m_targets.add(target, index);
    std::lock_guard lock(m_deliveryMutex);
    // Holding the delivery lock orders this hand-over with deliver's, so m_overlay cannot change
    // partway through it.
    if (m_overlay) target->newOverlay(m_overlay, index);
}

void OverlaySource::removeTarget(const FrameTargetPtr& target) { m_targets.remove(target.get()); }

void OverlaySource::removeAllTargets() { m_targets.clear(); }

OverlayPtr OverlaySource::overlay() const {
    std::lock_guard lock(m_deliveryMutex);
    return m_overlay;
}

void OverlaySource::update(const QImage& image, QSize frameSize) {
    uint64_t generation;
    {
        std::lock_guard lock(m_mutex);
        generation = ++m_generation;
    }
    deliver(FrameOverlay::fromImage(image, frameSize, generation), generation);
}

void OverlaySource::updateAsync(QImage image, QSize frameSize) {
    bool start = false;
    {
        std::lock_guard lock(m_mutex);
        m_pending = Job{std::move(image), frameSize, ++m_generation};
        // Only the first call since the worker went idle starts one; later calls just replace the
        // pending job.
        start = !m_working;
        m_working = true;
    }
    if (!start) return;
    // The task holds only a weak pointer, so it does nothing if the source is gone before it runs.
    QThreadPool::globalInstance()->start([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->drain();
    });
}

void OverlaySource::drain() {
    for (;;) {
        Job job;
        {
            std::lock_guard lock(m_mutex);
            if (!m_pending) {
                m_working = false;
                m_idle.notify_all();
                return;
            }
            job = std::move(*m_pending);
            m_pending.reset();
        }
        deliver(FrameOverlay::fromImage(job.image, job.frameSize, job.generation), job.generation);
    }
}

uint64_t OverlaySource::generation() const {
    std::lock_guard lock(m_mutex);
    return m_generation;
}

void OverlaySource::waitForPending() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_working; });
}

void OverlaySource::deliver(const OverlayPtr& overlay, uint64_t generation) {
    std::lock_guard lock(m_deliveryMutex);
    // For example, a synchronous update numbered 5 that finishes after generation 6 was delivered
    // is discarded.
    if (generation <= m_deliveredGeneration) return;
    m_deliveredGeneration = generation;
    m_overlay = overlay;
    for (const auto& link : m_targets.links()) link.target->newOverlay(overlay, link.index);
}
