#include "platform/frames/FramePreviewWidget.h"

#include "platform/MainQueue.h"

#include <QPainter>
#include <atomic>
#include <cmath>
#include <mutex>

// Holds the newest frame until the GUI thread takes it; at most one
// hand-over is queued on the GUI thread at a time.
class FramePreviewWidget::Mailbox : public FrameTarget, public std::enable_shared_from_this<Mailbox> {
public:
    explicit Mailbox(FramePreviewWidget* widget) : m_widget(widget) {}

    void newFrame(const VideoFramePtr& frame, int index) override {
        (void)index;
        if (!frame) return;
        bool post = false;
        {
            std::lock_guard lock(m_mutex);
            if (!m_widget) return;
            if (m_latest) m_skipped.fetch_add(1);
            m_latest = frame;
            post = !m_posted;
            m_posted = true;
        }
        if (post) {
            MainQueue::async([weak = weak_from_this()] {
                if (auto self = weak.lock()) self->deliver();
            });
        }
    }

    // GUI thread.
    void deliver() {
        VideoFramePtr frame;
        FramePreviewWidget* widget;
        {
            std::lock_guard lock(m_mutex);
            frame = std::move(m_latest);
            m_latest.reset();
            m_posted = false;
            widget = m_widget;
        }
        if (widget && frame) widget->showFrame(std::move(frame));
    }

    // GUI thread, when the widget goes.
    void detach() {
        std::lock_guard lock(m_mutex);
        m_widget = nullptr;
        m_latest.reset();
    }

    int64_t skipped() const { return m_skipped.load(); }

private:
    std::mutex m_mutex;
    FramePreviewWidget* m_widget;  // cleared on the GUI thread by the widget's destructor
    VideoFramePtr m_latest;
    bool m_posted = false;
    std::atomic<int64_t> m_skipped{0};
};

FramePreviewWidget::FramePreviewWidget(QWidget* parent)
    : QWidget(parent), m_mailbox(std::make_shared<Mailbox>(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

FramePreviewWidget::~FramePreviewWidget() { m_mailbox->detach(); }

FrameTargetPtr FramePreviewWidget::target() const { return m_mailbox; }

int64_t FramePreviewWidget::skippedFrameCount() const { return m_mailbox->skipped(); }

void FramePreviewWidget::setFillMode(FillMode mode) {
    if (mode == m_fillMode) return;
    m_fillMode = mode;
    update();
}

void FramePreviewWidget::showFrame(VideoFramePtr frame) {
    if (!frame) return;
    m_frame = std::move(frame);
    m_image = QImage();
    ++m_shown;
    update();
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
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_frame) return;
    const QRect target = pictureRect(QSize(m_frame->width(), m_frame->height()), size(), m_fillMode);
    if (target.isEmpty()) return;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(std::lround(target.width() * ratio), std::lround(target.height() * ratio));
    if (m_image.isNull() || m_imageSize != pixels) {
        m_image = m_scaler.toImage(*m_frame, pixels);
        m_image.setDevicePixelRatio(ratio);
        m_imageSize = pixels;
    }
    painter.drawImage(target.topLeft(), m_image);
}
