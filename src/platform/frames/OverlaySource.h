#pragma once
#include "platform/frames/FrameOverlay.h"
#include "platform/frames/FrameTargetList.h"

#include <QImage>
#include <QSize>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

// Feeds the blend's overlay input from the board's renderings: each
// rendering (a premultiplied ARGB image of the board's canvas) is converted
// once into an overlay at the frame size and handed to the targets, which
// keep it for every frame until the next one.
class OverlaySource : public std::enable_shared_from_this<OverlaySource> {
public:
    static std::shared_ptr<OverlaySource> create();
    OverlaySource(const OverlaySource&) = delete;
    OverlaySource& operator=(const OverlaySource&) = delete;

    // A new target gets the current overlay at once, if there is one.
    void addTarget(FrameTargetPtr target, int index);
    void removeTarget(const FrameTargetPtr& target);
    void removeAllTargets();
    std::vector<FrameTargetLink> targets() const { return m_targets.links(); }

    // Converts on the calling thread.
    void update(const QImage& image, QSize frameSize);
    // Converts on a worker thread, so the GUI thread only renders. Renderings
    // that arrive during a conversion replace each other: only the newest is
    // converted. A newer rendering is never overtaken by an older one.
    void updateAsync(QImage image, QSize frameSize);
    // Waits until the renderings given so far are handed on.
    void waitForPending();
    // The number of the latest rendering given; its overlay (or a later one) carries it
    // once handed on, even if it is still converting now.
    uint64_t generation() const;

    OverlayPtr overlay() const;

private:
    OverlaySource() = default;
    struct Job {
        QImage image;
        QSize frameSize;
        uint64_t generation = 0;
    };
    void drain();
    void deliver(const OverlayPtr& overlay, uint64_t generation);

    FrameTargetList m_targets;
    mutable std::mutex m_mutex;  // guards the fields below
    std::condition_variable m_idle;
    std::optional<Job> m_pending;
    bool m_working = false;
    uint64_t m_generation = 0;
    mutable std::mutex m_deliveryMutex;  // orders hand-overs; guards the two below
    uint64_t m_deliveredGeneration = 0;
    OverlayPtr m_overlay;
};
