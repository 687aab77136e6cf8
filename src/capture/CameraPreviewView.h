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

    // Keeps the view the size of the host it was put into.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCaption();
    FramePreviewWidget* m_picture;
    QLabel* m_caption;
};
