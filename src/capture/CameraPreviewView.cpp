#include "capture/CameraPreviewView.h"

#include "platform/frames/FramePreviewWidget.h"

#include <QEvent>

CameraPreviewView::CameraPreviewView(QWidget* parent)
    : QWidget(parent), m_picture(new FramePreviewWidget(this)), m_caption(new QLabel(this)) {
    m_picture->setFillMode(FramePreviewWidget::FillMode::PreserveAspectRatio);
    // Input goes to the host's controls above the preview, never to the picture.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: rgba(0, 0, 0, 150); padding: 4px 10px; border-radius: 6px; }"));
    m_caption->hide();
}

FrameTargetPtr CameraPreviewView::target() const { return m_picture->target(); }

void CameraPreviewView::setCaption(const QString& caption) {
    m_caption->setTextFormat(Qt::PlainText);  // a device's own name
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
    placeCaption();
}

void CameraPreviewView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_picture->setGeometry(rect());
    placeCaption();
}

void CameraPreviewView::placeCaption() {
    m_caption->adjustSize();
    // Left edge, half-way down: the screen's top bar and the board take the top
    // and bottom edges, its controls the right one.
    m_caption->move(12, (height() - m_caption->height()) / 2);
    m_caption->raise();
}

bool CameraPreviewView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
