/*
 * Maps a zoom factor to a centred crop rectangle and hands it to the weakly held crop filter
 * whenever the factor changes or a filter is attached.
 */
#include "capture/DigitalZoom.h"

#include "platform/frames/CropFilter.h"

#include <cmath>

QRectF DigitalZoom::regionForFactor(double factor) {
    if (!(factor > 1.0) || !std::isfinite(factor)) return QRectF(0, 0, 1, 1);
    // Factor 2 gives side 0.5 and inset 0.25, so the rectangle (0.25, 0.25, 0.5, 0.5).
    const double side = 1.0 / factor;
    const double inset = (1.0 - side) / 2.0;
    return QRectF(inset, inset, side, side);
}

void DigitalZoom::setFactor(double factor) {
    if (!(factor >= 1.0) || !std::isfinite(factor)) factor = 1.0;
    std::lock_guard lock(m_mutex);
    m_factor.store(factor);
    if (auto filter = m_filter.lock()) filter->setCropRegion(regionForFactor(factor));
}

void DigitalZoom::attach(const std::shared_ptr<CropFilter>& filter) {
    std::lock_guard lock(m_mutex);
    m_filter = filter;
    if (filter) filter->setCropRegion(regionForFactor(m_factor.load()));
}
