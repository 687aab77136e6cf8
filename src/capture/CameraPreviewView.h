#pragma once
#include "platform/frames/FrameTarget.h"

#include <QLabel>
#include <QWidget>

class FramePreviewWidget;

// The capture's picture on screen: the composite, whole and in its own shape
// (black bars where the host's shape differs), with a caption naming the
// camera when it is not a real one (the test pattern, a movie file).
class CameraPreviewView : public QWidget {
    Q_OBJECT
public:
    explicit CameraPreviewView(QWidget* parent = nullptr);

    // Connect this to the chain; it may outlive the widget.
    FrameTargetPtr target() const;
    FramePreviewWidget& picture() const { return *m_picture; }

    // Empty: no caption.
    void setCaption(const QString& caption);
    QString caption() const { return m_caption->text(); }
    bool captionVisible() const { return !m_caption->isHidden(); }
    // The caption's size when it is at most `maxWidth` wide (a long text wraps);
    // empty while there is none.
    QSize captionSize(int maxWidth) const;
    // Where the caption goes, in this view's coordinates, from the screen that lays it
    // out among its other pieces. Until then it sits at the left edge, half-way down.
    void setCaptionGeometry(const QRect& geometry);
    QRect captionGeometry() const { return m_caption->geometry(); }

    // Puts the view into `host`, filling it behind the host's other children and
    // following its size; none: out of any host.
    void putInto(QWidget* host);
    // Keeps the view the size of the host it was put into.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The caption's text changed, or it was shown or hidden: its place may change.
    void captionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCaption();
    FramePreviewWidget* m_picture;
    QLabel* m_caption;
    bool m_placedByScreen = false;
};
