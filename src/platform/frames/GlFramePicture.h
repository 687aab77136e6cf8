#pragma once
#include "platform/frames/VideoFrame.h"
#include "platform/frames/YuvGlRenderer.h"

#include <QOpenGLWidget>
#include <QRect>
#include <functional>
#include <memory>

// The preview's picture where a GPU converts it: the newest frame's planes
// are uploaded once and drawn by YuvGlRenderer, black around the picture.
// GUI thread only; its parent (FramePreviewWidget) hands it frames and says
// where the picture goes.
class GlFramePicture : public QOpenGLWidget {
    Q_OBJECT
public:
    // `placement` gives the picture's rectangle in this widget for a frame size.
    GlFramePicture(std::function<QRect(QSize)> placement, QWidget* parent);
    ~GlFramePicture() override;

    void setFrame(VideoFramePtr frame);

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    // The context goes (the widget moved to another window, or goes itself):
    // the renderer's GL objects go with it, and the planes are uploaded again
    // to the next context.
    void releaseGl();

    std::function<QRect(QSize)> m_placement;
    std::unique_ptr<YuvGlRenderer> m_renderer;  // made and released with the context current
    VideoFramePtr m_frame;
    bool m_uploaded = false;  // m_frame is in the textures
};
