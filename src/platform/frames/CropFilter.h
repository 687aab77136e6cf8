#pragma once
#include "platform/frames/FrameOutput.h"
#include "platform/frames/FrameScaler.h"

#include <QRectF>
#include <QSize>
#include <mutex>

// Crops each frame to a region given in fractions of the frame (0,0,1,1 is
// the whole frame) and scales it to the output size. The whole frame at its
// own size goes on untouched. Settings may change from any thread; each
// frame uses the settings current when it arrives.
class CropFilter : public FrameOutput, public FrameTarget {
public:
    explicit CropFilter(QRectF cropRegion = QRectF(0, 0, 1, 1));

    QRectF cropRegion() const;
    void setCropRegion(QRectF region);
    // Empty: the cropped area's own size.
    QSize outputSize() const;
    void setOutputSize(QSize size);
    // With an output size, narrows the cropped area about its centre to the
    // output's aspect ratio, so a 4:3 camera fills a 16:9 output undistorted.
    bool centreCrop() const;
    void setCentreCrop(bool on);

    // The frame pixels taken for these settings: even edges (I420 chroma),
    // at least 2×2, inside the frame.
    static QRect cropArea(QSize frameSize, QRectF region, QSize outputSize = {}, bool centreCrop = false);

    void newFrame(const VideoFramePtr& frame, int index) override;

private:
    mutable std::mutex m_mutex;
    QRectF m_region;
    QSize m_outputSize;
    bool m_centreCrop = false;
    // processing thread only
    FrameScaler m_scaler;
    std::shared_ptr<FramePool> m_pool;
};
