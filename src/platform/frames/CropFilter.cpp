/*
 * Crops each frame to a region given as fractions of the frame and scales it to an output size,
 * optionally narrowing the crop first to the output's aspect ratio. The three settings sit behind
 * one mutex; newFrame copies them together, so a frame never mixes old and new settings. It then
 * computes the pixel area with cropArea, passes the frame on unchanged when nothing would change,
 * and otherwise scales into a pooled frame.
 */
#include "platform/frames/CropFilter.h"

#include <algorithm>
#include <cmath>

namespace {
// Rounds to the nearest even number: 5.2 gives 6 and 3 gives 4.
int evenRound(double value) { return 2 * static_cast<int>(std::lround(value / 2.0)); }
}  // namespace

CropFilter::CropFilter(QRectF cropRegion) : m_region(cropRegion) {}

QRectF CropFilter::cropRegion() const {
    std::lock_guard lock(m_mutex);
    return m_region;
}

void CropFilter::setCropRegion(QRectF region) {
    std::lock_guard lock(m_mutex);
    m_region = region;
}

QSize CropFilter::outputSize() const {
    std::lock_guard lock(m_mutex);
    return m_outputSize;
}

void CropFilter::setOutputSize(QSize size) {
    std::lock_guard lock(m_mutex);
    m_outputSize = size;
}

bool CropFilter::centreCrop() const {
    std::lock_guard lock(m_mutex);
    return m_centreCrop;
}

void CropFilter::setCentreCrop(bool on) {
    std::lock_guard lock(m_mutex);
    m_centreCrop = on;
}

QRect CropFilter::cropArea(QSize frameSize, QRectF region, QSize outputSize, bool centreCrop) {
    const int width = frameSize.width() & ~1;
    const int height = frameSize.height() & ~1;
    if (width < 2 || height < 2) return {};
    if (!region.isValid()) region = QRectF(0, 0, 1, 1);
    // Clamping keeps the area at least 2×2 and inside the frame: on 1280×720, the region (0.25, 0,
    // 0.5, 1) gives left 320 and right 960.
    const int left = std::clamp(evenRound(region.left() * width), 0, width - 2);
    const int top = std::clamp(evenRound(region.top() * height), 0, height - 2);
    const int right = std::clamp(evenRound(region.right() * width), left + 2, width);
    const int bottom = std::clamp(evenRound(region.bottom() * height), top + 2, height);
    QRect area(left, top, right - left, bottom - top);
    // Trims the longer side around the centre: a 1280×720 area for a 1000×1000 output narrows to
    // 720 wide, with its left edge moved in by 280.
    if (centreCrop && !outputSize.isEmpty()) {
        const double aspect = double(outputSize.width()) / outputSize.height();
        if (area.width() > area.height() * aspect) {
            const int narrowed = std::max(2, evenRound(area.height() * aspect));
            area.setLeft(area.left() + evenRound((area.width() - narrowed) / 2.0));
            area.setWidth(narrowed);
        } else {
            const int lowered = std::max(2, evenRound(area.width() / aspect));
            area.setTop(area.top() + evenRound((area.height() - lowered) / 2.0));
            area.setHeight(lowered);
        }
    }
    return area;
}

void CropFilter::newFrame(const VideoFramePtr& frame, int index) {
    (void)index;
    if (!frame) return;
    QRectF region;
    QSize outputSize;
    bool centre;
    {
        std::lock_guard lock(m_mutex);
        region = m_region;
        outputSize = m_outputSize;
        centre = m_centreCrop;
    }
    const QSize frameSize(frame->width(), frame->height());
    const QRect area = cropArea(frameSize, region, outputSize, centre);
    if (area.isEmpty()) return;
    QSize size = outputSize.isEmpty() ? area.size() : outputSize;
    // The output is even and at least 2 in each direction.
    size = QSize(std::max(2, size.width() & ~1), std::max(2, size.height() & ~1));
    // When the whole frame is kept at its own size, the frame is passed on without copying.
    if (area == QRect(QPoint(0, 0), frameSize) && size == frameSize) {
        sendFrame(frame);
        return;
    }
    // The pool is rebuilt only when the output size changes.
    if (!m_pool || m_pool->width() != size.width() || m_pool->height() != size.height())
        m_pool = FramePool::create(size.width(), size.height(), 4);
    MutableVideoFramePtr out = m_pool->acquire();
    m_scaler.scale(*frame, area, *out);
    out->setPtsUs(frame->ptsUs());
    sendFrame(out);
}
