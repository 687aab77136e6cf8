#include "platform/frames/FramePreviewWidget.h"

#include "platform/MainQueue.h"
#include "platform/frames/GlFramePicture.h"
#include "platform/frames/PreviewGpu.h"

#include <QPainter>
#include <QRegion>
#include <atomic>
#include <cmath>
#include <mutex>

// Holds the newest frame, converted for the screen, until the GUI thread
// takes it; at most one hand-over is queued on the GUI thread at a time.
class FramePreviewWidget::Mailbox : public FrameTarget, public std::enable_shared_from_this<Mailbox> {
public:
    // Where the picture goes, as the GUI thread last saw it.
    struct Geometry {
        QSize widgetSize;
        qreal ratio = 1.0;
        FillMode mode = FillMode::PreserveAspectRatio;
        bool convert = true;  // false: the GPU converts on the GUI thread
    };

    explicit Mailbox(FramePreviewWidget* widget) : m_widget(widget) {}

    void newFrame(const VideoFramePtr& frame, int index) override {
        (void)index;
        if (!frame) return;
        Geometry geometry;
        {
            std::lock_guard lock(m_mutex);
            if (!m_widget) return;
            if (m_hidden) {
                // Nothing to show it on: kept unconverted for the next show.
                if (m_latest) m_skipped.fetch_add(1);
                m_latest = frame;
                m_latestImage = QImage();
                return;
            }
            geometry = m_geometry;
        }
        QImage image = geometry.convert ? convert(*frame, geometry) : QImage();
        bool post = false;
        {
            std::lock_guard lock(m_mutex);
            if (!m_widget) return;
            if (m_latest) m_skipped.fetch_add(1);
            m_latest = frame;
            m_latestImage = std::move(image);
            post = !m_posted && !m_hidden;
            m_posted = m_posted || post;
        }
        if (post) postDelivery();
    }

    // GUI thread.
    void deliver() {
        VideoFramePtr frame;
        QImage image;
        FramePreviewWidget* widget;
        {
            std::lock_guard lock(m_mutex);
            frame = std::move(m_latest);
            image = std::move(m_latestImage);
            m_latest.reset();
            m_latestImage = QImage();
            m_posted = false;
            widget = m_widget;
        }
        if (widget && frame) widget->present(std::move(frame), std::move(image));
    }

    // GUI thread.
    void setGeometry(const Geometry& geometry) {
        std::lock_guard lock(m_mutex);
        m_geometry = geometry;
    }

    // GUI thread: a frame that came while hidden is shown once visible again.
    void setHidden(bool hidden) {
        bool post = false;
        {
            std::lock_guard lock(m_mutex);
            m_hidden = hidden;
            post = !hidden && m_latest && !m_posted;
            m_posted = m_posted || post;
        }
        if (post) postDelivery();
    }

    // GUI thread, when the widget goes.
    void detach() {
        std::lock_guard lock(m_mutex);
        m_widget = nullptr;
        m_latest.reset();
        m_latestImage = QImage();
    }

    int64_t skipped() const { return m_skipped.load(); }

private:
    void postDelivery() {
        MainQueue::async([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->deliver();
        });
    }

    // Processing thread: the frame at the size it takes on screen.
    QImage convert(const VideoFrame& frame, const Geometry& geometry) {
        const QRect target = pictureRect(QSize(frame.width(), frame.height()), geometry.widgetSize, geometry.mode);
        if (target.isEmpty()) return {};
        const QSize pixels(std::lround(target.width() * geometry.ratio), std::lround(target.height() * geometry.ratio));
        std::lock_guard lock(m_scalerMutex);
        // Three pictures take turns: one on screen, one waiting for the GUI
        // thread, one being converted. One still shared is skipped.
        QImage* spare = &m_pictures[0];
        for (QImage& picture : m_pictures) {
            if (!picture.isNull() && !picture.isDetached()) continue;
            spare = &picture;
            if (picture.size() == pixels) break;
        }
        m_scaler.toImage(frame, pixels, *spare);
        spare->setDevicePixelRatio(geometry.ratio);
        return *spare;
    }

    std::mutex m_mutex;
    FramePreviewWidget* m_widget;  // cleared on the GUI thread by the widget's destructor
    VideoFramePtr m_latest;
    QImage m_latestImage;  // m_latest converted, or null
    bool m_posted = false;
    bool m_hidden = false;  // a widget never shown still takes frames (it may be grabbed)
    Geometry m_geometry;
    std::atomic<int64_t> m_skipped{0};
    std::mutex m_scalerMutex;
    FrameScaler m_scaler;
    QImage m_pictures[3];
};

FramePreviewWidget::FramePreviewWidget(QWidget* parent)
    : FramePreviewWidget(PreviewGpu::forThisMachine().usable ? RenderPath::Gpu : RenderPath::Cpu, parent) {}

FramePreviewWidget::FramePreviewWidget(RenderPath path, QWidget* parent)
    : QWidget(parent), m_path(path), m_mailbox(std::make_shared<Mailbox>(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (m_path == RenderPath::Gpu) {
        m_gl = new GlFramePicture([this](QSize frame) { return pictureRect(frame, size(), m_fillMode); }, this);
        m_gl->setAttribute(Qt::WA_TransparentForMouseEvents);  // taps and drags stay the preview's
        m_gl->setGeometry(rect());
    }
    publishGeometry();
}

FramePreviewWidget::~FramePreviewWidget() { m_mailbox->detach(); }

FrameTargetPtr FramePreviewWidget::target() const { return m_mailbox; }

int64_t FramePreviewWidget::skippedFrameCount() const { return m_mailbox->skipped(); }

void FramePreviewWidget::setFillMode(FillMode mode) {
    if (mode == m_fillMode) return;
    m_fillMode = mode;
    publishGeometry();
    if (m_gl) m_gl->update();
    else update();
}

void FramePreviewWidget::showFrame(VideoFramePtr frame) { present(std::move(frame), QImage()); }

void FramePreviewWidget::present(VideoFramePtr frame, QImage image) {
    if (!frame) return;
    m_frame = std::move(frame);
    m_image = std::move(image);
    m_imageSize = m_image.size();
    ++m_shown;
    if (m_gl) m_gl->setFrame(m_frame);
    else update();
}

void FramePreviewWidget::publishGeometry() {
    m_mailbox->setGeometry({size(), devicePixelRatioF(), m_fillMode, m_path == RenderPath::Cpu});
}

void FramePreviewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_gl) m_gl->setGeometry(rect());
    publishGeometry();
}

void FramePreviewWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    publishGeometry();  // the screen, and so the pixel ratio, is known now
    m_mailbox->setHidden(false);
}

void FramePreviewWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_mailbox->setHidden(true);
}

QRect FramePreviewWidget::pictureRect(QSize frameSize, QSize widgetSize, FillMode mode) {
    if (frameSize.isEmpty() || widgetSize.isEmpty()) return {};
    if (mode == FillMode::Stretch) return QRect(QPoint(0, 0), widgetSize);
    const QSize size = frameSize.scaled(widgetSize, mode == FillMode::PreserveAspectRatio ? Qt::KeepAspectRatio
                                                                                          : Qt::KeepAspectRatioByExpanding);
    return QRect(QPoint((widgetSize.width() - size.width()) / 2, (widgetSize.height() - size.height()) / 2), size);
}

void FramePreviewWidget::paintEvent(QPaintEvent* event) {
    (void)event;
    if (m_gl) return;  // the GL picture covers the widget
    QPainter painter(this);
    const QRect target =
        m_frame ? pictureRect(QSize(m_frame->width(), m_frame->height()), size(), m_fillMode) : QRect();
    // Only the bars: the picture covers the rest.
    for (const QRect& bar : QRegion(rect()).subtracted(QRegion(target))) painter.fillRect(bar, Qt::black);
    if (target.isEmpty()) return;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(std::lround(target.width() * ratio), std::lround(target.height() * ratio));
    if (m_image.isNull() || m_imageSize != pixels) {
        // Only when the size changed after the frame was converted, or for showFrame().
        m_image = m_scaler.toImage(*m_frame, pixels);
        m_image.setDevicePixelRatio(ratio);
        m_imageSize = pixels;
    }
    painter.drawImage(target.topLeft(), m_image);
}
