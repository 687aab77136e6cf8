#pragma once
#include "main_screen/ExternalScreenLayout.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "scoreboard/TQTimerLabel.h"

#include <QRectF>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SoundPlayer;

// The arena board of one external screen: the texts of its labels, fed only by the
// board's scoreboard notifications, and the horn at the end of the game clock.
// 1.5 s after it is made it asks the board to post all its values again.
// Main thread only; the centre, scheduler and sound player outlive it.
class ExternalScreenViewController {
public:
    using Element = ExternalScreenLayout::Element;

    ExternalScreenViewController(const QRectF& frame, NotificationCenter& center, Scheduler& scheduler,
                                 SoundPlayer& sounds);
    ~ExternalScreenViewController();
    ExternalScreenViewController(const ExternalScreenViewController&) = delete;
    ExternalScreenViewController& operator=(const ExternalScreenViewController&) = delete;

    const QRectF& frame() const { return m_frame; }
    void setFrame(const QRectF& frame);
    double scaleFactor() const { return ExternalScreenLayout::scaleFactor(m_frame.size()); }

    QString text(Element element) const;
    // Called after any text or the frame changed; the view repaints.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    void playSoundHorn();

private:
    void setText(Element element, const QString& text);
    void showClock(const Notification& notification);
    void changed() const {
        if (m_changed) m_changed();
    }

    QRectF m_frame;
    NotificationCenter& m_center;
    SoundPlayer& m_sounds;
    std::array<QString, ExternalScreenLayout::kElementCount> m_texts;
    std::unique_ptr<TQTimerLabel> m_clockLabel;
    TextLabelState::ListenerId m_clockListener = 0;
    // The horn sounds once per countdown: armed again by a clock of a second or more.
    bool m_hornArmed = true;
    std::optional<double> m_lastClock;
    std::function<void()> m_changed;
    std::vector<NotificationObservation> m_observers;
    ScheduledTimer m_syncRequest;
};
