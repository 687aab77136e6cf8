#pragma once
#include <QRectF>
#include <atomic>
#include <memory>
#include <mutex>

class CropFilter;

// Zoom for cameras without a zoom control: the middle 1/factor of the picture,
// cropped and scaled back up in the camera stage. The crop stage sits before
// the board's blend, so only the camera picture is magnified, never the board.
// The factor may change from any thread; the crop filter picks up each change
// with the next frame.
class DigitalZoom {
public:
    DigitalZoom() = default;
    DigitalZoom(const DigitalZoom&) = delete;
    DigitalZoom& operator=(const DigitalZoom&) = delete;

    // The centred region, in fractions of the frame, that a factor shows.
    // Factors below 1 (or not a number) show the whole frame.
    static QRectF regionForFactor(double factor);

    double factor() const { return m_factor.load(); }
    QRectF region() const { return regionForFactor(factor()); }
    void setFactor(double factor);

    // The capture's crop stage; it gets the current region at once and every
    // later change. Held weakly: the capture's chain owns it.
    void attach(const std::shared_ptr<CropFilter>& filter);

private:
    std::atomic<double> m_factor = 1.0;
    std::mutex m_mutex;
    std::weak_ptr<CropFilter> m_filter;
};
