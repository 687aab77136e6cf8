#pragma once
#include "main_screen/BlinkingLight.h"

#include <QWidget>

class Scheduler;

// The recording light on screen: draws BlinkingLight's image at its alpha.
// The images come from the resources (":/images/<name>.png") when packaged,
// else a drawn lamp of the image's colour is used.
class BlinkingImage : public QWidget {
    Q_OBJECT
public:
    explicit BlinkingImage(Scheduler& scheduler, QWidget* parent = nullptr);

    BlinkingLight& light() { return m_light; }
    const BlinkingLight& light() const { return m_light; }
    void start() { m_light.start(); }
    void pause() { m_light.pause(); }
    void stop() { m_light.stop(); }
    void setIsLiveStream(bool on) { m_light.setIsLiveStream(on); }

    // The named light image at this size.
    static QImage lightImage(const QString& name, const QSize& size);

    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BlinkingLight m_light;
};
