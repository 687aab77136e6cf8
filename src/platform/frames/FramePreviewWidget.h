#pragma once
#include "platform/frames/FrameScaler.h"
#include "platform/frames/FrameTarget.h"

#include <QWidget>
#include <cstdint>
#include <memory>

class GlFramePicture;

// The on-screen preview: shows the newest frame of the output it is
// connected to (through target()). Where a GPU exists (PreviewGpu) the GUI
// thread uploads each frame's planes and a shader converts them; otherwise
// the processing thread converts each frame to RGB at the size the picture
// takes on screen, so the GUI thread only paints. A frame that is replaced by
// a newer one before the GUI thread got to it is skipped, so the preview
// never lags. While the widget is hidden (after it was shown: hidden, or its
// window minimised) no frame is converted or handed over; the newest waits
// for the next show.
class FramePreviewWidget : public QWidget {
    Q_OBJECT
public:
    // Who turns the frames into RGB.
    enum class RenderPath { Cpu, Gpu };

    // The numbers of the pipeline's fill modes.
    enum class FillMode : int {
        Stretch = 0,
        PreserveAspectRatio = 1,         // whole picture, black bars
        PreserveAspectRatioAndFill = 2,  // fills the widget, edges cut off
    };

    // The path this machine's GPU allows (PreviewGpu::forThisMachine()).
    explicit FramePreviewWidget(QWidget* parent = nullptr);
    // Gpu needs a usable OpenGL context (tests compare the paths).
    explicit FramePreviewWidget(RenderPath path, QWidget* parent = nullptr);
    ~FramePreviewWidget() override;

    // Connect this to an output. It may outlive the widget; frames then go nowhere.
    FrameTargetPtr target() const;

    RenderPath renderPath() const { return m_path; }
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
    const RenderPath m_path;
    std::shared_ptr<Mailbox> m_mailbox;
    GlFramePicture* m_gl = nullptr;  // child, on the Gpu path
    FillMode m_fillMode = FillMode::PreserveAspectRatio;
    VideoFramePtr m_frame;
    int64_t m_shown = 0;
    FrameScaler m_scaler;
    QImage m_image;  // m_frame converted, at m_imageSize
    QSize m_imageSize;
};
