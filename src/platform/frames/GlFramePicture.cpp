#include "platform/frames/GlFramePicture.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <cmath>

GlFramePicture::GlFramePicture(std::function<QRect(QSize)> placement, QWidget* parent)
    : QOpenGLWidget(parent), m_placement(std::move(placement)) {}

GlFramePicture::~GlFramePicture() {
    // QOpenGLWidget's destructor destroys the context after this part of the widget is gone.
    if (QOpenGLContext* gl = context()) disconnect(gl, nullptr, this, nullptr);
    releaseGl();
}

void GlFramePicture::releaseGl() {
    m_uploaded = false;
    if (!m_renderer) return;
    // Without a context (never made, or already gone) there is nothing to free.
    if (context()) {
        makeCurrent();
        m_renderer->release();
        doneCurrent();
    }
    m_renderer.reset();
}

void GlFramePicture::setFrame(VideoFramePtr frame) {
    m_frame = std::move(frame);
    m_uploaded = false;
    update();
}

void GlFramePicture::initializeGL() {
    // A context of its own for each window the widget is in; its end is
    // announced while it can still be made current.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &GlFramePicture::releaseGl,
            Qt::DirectConnection);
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
