#pragma once
#include "platform/frames/AlphaBlendFilter.h"

#include <QSize>
#include <functional>

// The board's blend: an alpha blend that also reports the size of the camera frames it
// lays the board over, so the board can render at exactly that resolution.
class ScoreboardBlendFilter : public AlphaBlendFilter {
public:
    // `onNewFrameSize` runs on the processing thread whenever the camera frames change size.
    ScoreboardBlendFilter(double mix, std::function<void(QSize)> onNewFrameSize);

    void newFrame(const VideoFramePtr& frame, int index) override;

private:
    const std::function<void(QSize)> m_onNewFrameSize;
    QSize m_lastSize;  // processing thread only
};
