/*
 * Measures the camera input's frames before each frame goes on to the alpha blend. The callback
 * runs once per distinct size, on the processing thread. Frames on other inputs are passed along
 * unmeasured.
 */
#include "scoreboard/ScoreboardBlendFilter.h"

ScoreboardBlendFilter::ScoreboardBlendFilter(double mix, std::function<void(QSize)> onNewFrameSize)
    : AlphaBlendFilter(mix), m_onNewFrameSize(std::move(onNewFrameSize)) {}

void ScoreboardBlendFilter::newFrame(const VideoFramePtr& frame, int index) {
    if (frame && index == kCameraInput) {
        const QSize size(frame->width(), frame->height());
        if (size != m_lastSize) {
            m_lastSize = size;
            if (m_onNewFrameSize) m_onNewFrameSize(size);
        }
    }
    AlphaBlendFilter::newFrame(frame, index);
}
