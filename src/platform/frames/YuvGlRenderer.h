#pragma once
#include "platform/frames/VideoFrame.h"

#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QRect>
#include <QSize>
#include <memory>

// Draws I420 frames with OpenGL: the three planes go up as one-channel
// textures and a fragment shader turns them into RGB (BT.709 limited range
// in, full range out, as FrameScaler::toImage), scaled by the texture units.
// The processing side then does no conversion and the GUI thread only
// uploads 1.5 bytes per pixel. Lives in one GL context: every call needs it
// current. The destructor makes no GL call (the context may be gone by
// then): the owner calls release() while the context is still there.
class YuvGlRenderer : protected QOpenGLFunctions {
public:
    YuvGlRenderer() = default;
    ~YuvGlRenderer() = default;
    YuvGlRenderer(const YuvGlRenderer&) = delete;
    YuvGlRenderer& operator=(const YuvGlRenderer&) = delete;

    // Compiles the shader in the current context; false (and logged) when it cannot.
    bool initialize();
    bool isInitialized() const { return m_program != nullptr; }
    // Frees the shader and the textures (the context current); initialize() starts again.
    void release();
    // Uploads a frame's planes; the textures follow the frame's size.
    void upload(const VideoFrame& frame);
    // Draws the last frame uploaded into `target` of a framebuffer of
    // `surface` pixels (y downwards, as widgets count). Nothing before the
    // first upload.
    void draw(const QRect& target, QSize surface);

private:
    void makeTextures(QSize size);
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    GLuint m_textures[3] = {0, 0, 0};
    QSize m_size;  // of the textures, 0×0 before the first upload
};
