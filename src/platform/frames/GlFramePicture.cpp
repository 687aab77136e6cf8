#include "platform/frames/GlFramePicture.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <cmath>

GlFramePicture::GlFramePicture(std::function<QRect(QSize)> placement, QWidget* parent)
    : QOpenGLWidget(parent), m_placement(std::move(placement)) {}

GlFramePicture::~GlFramePicture() {
    // The renderer's textures belong to this widget's context.
    if (!m_renderer) return;
    makeCurrent();
    m_renderer.reset();
    doneCurrent();
}

void GlFramePicture::setFrame(VideoFramePtr frame) {
    m_frame = std::move(frame);
    m_uploaded = false;
    update();
}

void GlFramePicture::initializeGL() {
    m_renderer = std::make_unique<YuvGlRenderer>();
    if (!m_renderer->initialize()) m_renderer.reset();
    m_uploaded = false;
}

void GlFramePicture::paintGL() {
    QOpenGLFunctions* gl = context()->functions();
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    if (!m_frame || !m_renderer) return;
    if (!m_uploaded) {
        m_renderer->upload(*m_frame);
        m_uploaded = true;
    }
    const qreal ratio = devicePixelRatioF();
    const QRect place = m_placement(QSize(m_frame->width(), m_frame->height()));
    const QRect pixels(std::lround(place.x() * ratio), std::lround(place.y() * ratio), std::lround(place.width() * ratio),
                       std::lround(place.height() * ratio));
    const QSize surface(std::lround(width() * ratio), std::lround(height() * ratio));
    m_renderer->draw(pixels, surface);
}
