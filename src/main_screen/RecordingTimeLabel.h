#pragma once
#include "scoreboard/TQTimerLabel.h"

#include <QLabel>
#include <memory>

class Scheduler;

// The recording time on screen: a label showing a stopwatch ("HH:mm:ss").
// timer() is the clock itself for code that sets or reads the time.
class RecordingTimeLabel : public QLabel {
    Q_OBJECT
public:
    explicit RecordingTimeLabel(Scheduler& scheduler, QWidget* parent = nullptr);
    ~RecordingTimeLabel() override;

    TQTimerLabel& timer() { return *m_timer; }
    void start() { m_timer->start(); }
    void pause() { m_timer->pause(); }
    void stop() { m_timer->stop(); }

private:
    std::shared_ptr<TextLabelState> m_state;
    std::unique_ptr<TQTimerLabel> m_timer;
    TextLabelState::ListenerId m_listener = 0;
};
