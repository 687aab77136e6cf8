/*
 * Shows the composite in a child preview widget with its aspect kept, and an optional caption
 * label over it; neither takes mouse input. The caption sits at a default spot until
 * setCaptionGeometry hands its placement to the screen for good. putInto reparents the view into a
 * host and follows that host's resizes through an event filter.
 */
#include "capture/CameraPreviewView.h"

#include "platform/frames/FramePreviewWidget.h"

#include <QEvent>
#include <algorithm>

CameraPreviewView::CameraPreviewView(QWidget* parent)
    : QWidget(parent), m_picture(new FramePreviewWidget(this)), m_caption(new QLabel(this)) {
    m_picture->setFillMode(FramePreviewWidget::FillMode::PreserveAspectRatio);
    // Input goes to the host's controls above the preview, never to the picture.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: rgba(0, 0, 0, 150); padding: 4px 10px; border-radius: 6px; }"));
    m_caption->setWordWrap(true);
    m_caption->setTextFormat(Qt::PlainText);  // a camera's name or error comes from outside
    m_caption->hide();
}

FrameTargetPtr CameraPreviewView::target() const { return m_picture->target(); }

void CameraPreviewView::setCaption(const QString& caption) {
    m_caption->setTextFormat(Qt::PlainText);  // a device's own name
    // Returns early only when the text and its shown state both already match, so a repeated
    // caption emits no captionChanged.
    if (caption == m_caption->text() && caption.isEmpty() == m_caption->isHidden()) return;
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
    placeCaption();
    emit captionChanged();
}

QSize CameraPreviewView::captionSize(int maxWidth) const {
    if (m_caption->isHidden() || maxWidth <= 0) return {};
    const int width = std::min(m_caption->sizeHint().width(), maxWidth);
    // The height is the larger of the wrapped height at that width and the one-line hint height.
    return {width, std::max(m_caption->heightForWidth(width), m_caption->sizeHint().height())};
}

void CameraPreviewView::setCaptionGeometry(const QRect& geometry) {
    // From now on placeCaption no longer moves the caption, whether the view is resized or the
    // text changes.
    m_placedByScreen = true;
    m_caption->setGeometry(geometry);
    m_caption->raise();
}

void CameraPreviewView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_picture->setGeometry(rect());
    placeCaption();
}

void CameraPreviewView::placeCaption() {
    if (m_placedByScreen) return;
    m_caption->adjustSize();
    // Left edge, half-way down: the screen's top bar and the board take the top
    // and bottom edges, its controls the right one.
    m_caption->move(12, (height() - m_caption->height()) / 2);
    m_caption->raise();
}

void CameraPreviewView::putInto(QWidget* host) {
    if (parentWidget() == host) return;
    if (QWidget* old = parentWidget()) old->removeEventFilter(this);
    // Detaching comes first, so the view leaves the old host even when the new host is null.
    setParent(nullptr);
    if (!host) return;
    setParent(host);
    setGeometry(0, 0, host->width(), host->height());
    // Lowered behind the host's other children, so their controls stay on top of the picture.
    lower();
    show();
    host->installEventFilter(this);
}

bool CameraPreviewView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
