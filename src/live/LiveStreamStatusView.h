#pragma once
#include "live/LiveStreamStatusController.h"

#include <QRect>
#include <QWidget>

// Full-size overlay on the camera screen that shows the live-stream status
// text in a card centred over the camera picture. It fills its parent and
// follows the parent's size (the primary screen's size without one), lets
// clicks through to the picture underneath, and draws nothing while its text
// is empty. Each view has a controller of its own.
class LiveStreamStatusView : public QWidget {
    Q_OBJECT
public:
    explicit LiveStreamStatusView(QWidget* parent = nullptr, Scheduler& scheduler = Scheduler::main());

    void setText(const QString& text) { m_controller->setText(text); }
    void setTextWithAnimation(const QString& text, bool hidden) { m_controller->setTextWithAnimation(text, hidden); }
    QString text() const { return m_controller->text(); }
    LiveStreamStatusController& controller() { return *m_controller; }

    // Where the card goes for the current text and size (empty without text).
    QRect cardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyState();
    void fillParent();
    void keepToastsClear();
    QFont textFont() const;

    LiveStreamStatusController* m_controller;  // child
    Scheduler& m_scheduler;
    ScheduledTimer m_repaint;  // while a fade runs
};
