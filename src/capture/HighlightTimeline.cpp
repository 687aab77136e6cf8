#include "capture/HighlightTimeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kTolerance = 1e-6;
}

double HighlightTimeline::fileTime(double t) const {
    if (!std::isfinite(t) || t <= 0) return m_stretches.empty() ? 0.0 : m_stretches.front().at;
    double before = 0;  // recorded seconds of the stretches already passed
    for (size_t i = 0; i < m_stretches.size(); ++i) {
        const Stretch& s = m_stretches[i];
        const double into = t - before;
        const bool last = i + 1 == m_stretches.size();
        if (into < s.recorded || last) {
            // The last stretch may still grow; a stretch the file keeps less
            // of ends where the file's part of it ends.
            const double limit = last && s.held >= s.recorded ? into : std::min(into, s.held);
            return s.at + std::max(0.0, limit);
        }
        before += s.recorded;
    }
    return t;  // no stretches: the file is the recording
}

HighlightTimeline::Clip HighlightTimeline::clip(double start, double duration) const {
    if (!std::isfinite(start) || !std::isfinite(duration) || duration <= 0) return {fileTime(start), 0};
    double from = fileTime(std::max(0.0, start));
    const double to = fileTime(start + duration);
    // The clip is one piece of the file: where the file holds two stretches
    // apart (the uncut recording, with its pause between them), it begins
    // with the later one. Stretches that meet or overlap (a merged movie,
    // whose stretch after a pause starts at the picture before it) are one.
    double begins = 0;  // recorded second where stretch i begins
    for (size_t i = 0; i < m_stretches.size(); ++i) {
        if (i > 0 && start < begins && begins < start + duration) {
            const Stretch& previous = m_stretches[i - 1];
            if (m_stretches[i].at - (previous.at + previous.held) > kTolerance)
                from = std::max(from, m_stretches[i].at);
        }
        begins += m_stretches[i].recorded;
    }
    return {from, std::max(0.0, to - from)};
}

std::vector<HighlightTimeline::Piece> HighlightTimeline::pieces(double start, double duration) const {
    if (!std::isfinite(start) || !std::isfinite(duration) || duration <= 0) return {};
    const double end = start + duration;
    std::vector<Piece> out;
    const auto add = [&out](const Piece& piece) {
        if (piece.duration <= kTolerance) return;
        if (!out.empty() && out.back().file == piece.file &&
            std::abs(out.back().start + out.back().duration - piece.start) <= kTolerance) {
            out.back().duration += piece.duration;
            return;
        }
        out.push_back(piece);
    };
    if (m_stretches.empty()) {
        const double from = std::max(0.0, start);
        add({0, from, end - from});
        return out;
    }
    double begins = 0;  // recorded second where stretch i begins
    for (size_t i = 0; i < m_stretches.size(); ++i) {
        const Stretch& s = m_stretches[i];
        // The last stretch may still grow (see fileTime).
        const bool growing = i + 1 == m_stretches.size() && s.held >= s.recorded;
        const double stretchEnd = growing ? std::numeric_limits<double>::infinity() : begins + s.recorded;
        const double from = std::max({start, begins, 0.0});
        const double to = std::min(end, stretchEnd);
        if (to > from) {
            const double into = from - begins;
            const double held = growing ? to - begins : std::min(to - begins, s.held);
            add({s.file, s.at + into, held - into});
        }
        begins += s.recorded;
        if (begins >= end) break;
    }
    return out;
}
