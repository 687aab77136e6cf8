/*
 * Picks one offered camera format for a requested size and rate, in two passes over the same list.
 * The first pass fixes a size and the second chooses, among the formats of that size, the one
 * whose nearest offered rate is closest to the request. Formats that list no frame rates are
 * skipped in both passes, so a list made only of those gives no choice.
 */
#include "platform/camera/CameraFormat.h"

#include <cmath>
#include <cstdint>

namespace {
// Rates are compared with a little slack: cameras report 30 as 30.000030 or 29.97.
constexpr double kRateSlack = 0.05;

int64_t area(int width, int height) { return int64_t(width) * height; }

// Returns the offered rate closest to wanted, or 0 when there is none; on equal distance the
// earlier rate stays because the comparison is strict. For rates {30, 15} and wanted 24, 30 wins
// with a gap of 6 against 9.
double nearestRate(const CameraFormat& format, double wanted) {
    double best = 0;
    for (double rate : format.frameRates)
        if (best == 0 || std::abs(rate - wanted) < std::abs(best - wanted)) best = rate;
    return best;
}

bool isCompressed(const CameraFormat& format) {
    return format.pixelFormat == QLatin1String("mjpeg") || format.pixelFormat == QLatin1String("h264");
}
}  // namespace

// A rate matches when any offered rate lies within kRateSlack of it, so 29.97 counts as 30 (gap
// 0.03).
bool CameraFormat::offersFrameRate(double rate) const {
    for (double offered : frameRates)
        if (std::abs(offered - rate) <= kRateSlack) return true;
    return false;
}

std::optional<CameraFormatChoice> chooseCameraFormat(const std::vector<CameraFormat>& formats,
                                                     const CaptureFormat& request) {
    const int64_t wanted = area(request.width, request.height);
    const CameraFormat* sizeMatch = nullptr;
    // An exact size beats every inexact one; otherwise the smaller area distance wins, and equal
    // distances go to the larger area. For 1280x720 (921600), 1280x800 is 102400 away and 1024x768
    // is 135168 away, so 1280x800 is chosen.
    for (const CameraFormat& format : formats) {
        if (format.frameRates.empty()) continue;
        if (!sizeMatch) {
            sizeMatch = &format;
            continue;
        }
        const bool exact = format.width == request.width && format.height == request.height;
        const bool bestExact = sizeMatch->width == request.width && sizeMatch->height == request.height;
        if (exact != bestExact) {
            if (exact) sizeMatch = &format;
            continue;
        }
        const int64_t distance = std::llabs(area(format.width, format.height) - wanted);
        const int64_t bestDistance = std::llabs(area(sizeMatch->width, sizeMatch->height) - wanted);
        if (distance < bestDistance ||
            (distance == bestDistance && area(format.width, format.height) > area(sizeMatch->width, sizeMatch->height)))
            sizeMatch = &format;
    }
    if (!sizeMatch) return std::nullopt;

    const double rate = request.frameRate;
    const CameraFormat* best = nullptr;
    double bestRate = 0;
    // Gaps within kRateSlack count as a tie, and a tie only moves the choice from mjpeg or h264 to
    // another format; otherwise the earliest listed candidate is kept.
    for (const CameraFormat& format : formats) {
        if (format.width != sizeMatch->width || format.height != sizeMatch->height || format.frameRates.empty())
            continue;
        const double candidate = nearestRate(format, rate);
        if (!best) {
            best = &format;
            bestRate = candidate;
            continue;
        }
        const double gap = std::abs(candidate - rate);
        const double bestGap = std::abs(bestRate - rate);
        const bool tie = std::abs(gap - bestGap) <= kRateSlack;
        if ((!tie && gap < bestGap) || (tie && isCompressed(*best) && !isCompressed(format))) {
            best = &format;
            bestRate = candidate;
        }
    }
    // best cannot be null here because sizeMatch itself has rates and passes the filter. bestRate
    // is the offered rate, not the requested one.
    return CameraFormatChoice{*best, bestRate};
}
