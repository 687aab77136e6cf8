#pragma once
#include "platform/Scheduler.h"

#include <QObject>
#include <QString>

// State of the live status overlay: the one line of status text ("Connecting...",
// "Reconnecting...") and whether the overlay shows, fades or is hidden.
// QtCore only; LiveStreamStatusView draws it.
class LiveStreamStatusController : public QObject {
    Q_OBJECT
public:
    static constexpr double kFadeSeconds = 1.0;

    // `scheduler` plays the main queue and times the cross-dissolve.
    explicit LiveStreamStatusController(Scheduler& scheduler, QObject* parent = nullptr);

    // A text (even an empty one) is shown at once; a null text hides the
    // overlay at once and keeps the last text.
    void setText(const QString& text);
    // setText(text), then on the next turn of the main queue sets the text
    // again and cross-dissolves to `hidden` over kFadeSeconds. A setText call
    // in between wins: the queued step is dropped, so a late "Connected" fade
    // cannot cover a newer "Reconnecting...".
    void setTextWithAnimation(const QString& text, bool hidden);

    QString text() const { return m_text; }
    // The state the overlay is in, or is fading towards.
    bool isHidden() const { return m_hidden; }
    bool isFading() const { return m_fading; }
    // How much of the overlay shows now, from 0 (hidden) to 1.
    double opacity() const;

signals:
    void changed();

private:
    void startFade(bool hidden);
    void finishFade();

    Scheduler& m_scheduler;
    QString m_text;
    bool m_hidden = false;
    bool m_fading = false;
    double m_fadeFrom = 1.0;
    double m_fadeStart = 0.0;
    ScheduledTimer m_queued;
    ScheduledTimer m_fadeEnd;
};
