#pragma once
#include "platform/frames/FrameScaler.h"
#include "platform/frames/FrameTarget.h"

#include <QWidget>
#include <cstdint>
#include <memory>

// The on-screen preview: shows the newest frame of the output it is
// connected to (through target()). Frames arrive on the processing thread,
// which also converts each to RGB at the size the picture takes on screen, so
// the GUI thread only paints; a frame that is replaced by a newer one before
// the GUI thread got to it is skipped, so the preview never lags. While the
// widget is hidden (after it was shown: hidden, or its window minimised) no
// frame is converted or handed over; the newest waits for the next show.
class FramePreviewWidget : public QWidget {
    Q_OBJECT
public:
    // The numbers of the pipeline's fill modes.
    enum class FillMode : int {
        Stretch = 0,
        PreserveAspectRatio = 1,         // whole picture, black bars
        PreserveAspectRatioAndFill = 2,  // fills the widget, edges cut off
    };

    explicit FramePreviewWidget(QWidget* parent = nullptr);
    ~FramePreviewWidget() override;

    // Connect this to an output. It may outlive the widget; frames then go nowhere.
    FrameTargetPtr target() const;

    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode);

    // GUI thread: shows a frame at once.
    void showFrame(VideoFramePtr frame);
    VideoFramePtr currentFrame() const { return m_frame; }
    int64_t shownFrameCount() const { return m_shown; }
    int64_t skippedFrameCount() const;

    // Where the picture goes in a widget of `widgetSize`.
    static QRect pictureRect(QSize frameSize, QSize widgetSize, FillMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Mailbox;
    // GUI thread: a frame and its picture converted by the processing thread (may be null).
    void present(VideoFramePtr frame, QImage image);
    void publishGeometry();
    std::shared_ptr<Mailbox> m_mailbox;
    FillMode m_fillMode = FillMode::PreserveAspectRatio;
    VideoFramePtr m_frame;
    int64_t m_shown = 0;
    FrameScaler m_scaler;
    QImage m_image;  // m_frame converted, at m_imageSize
    QSize m_imageSize;
};
