#pragma once

class TQTimerButton;

// What a clock button reports. Both operations are optional: the defaults do nothing.
class TQTimerButtonDelegate {
public:
    virtual ~TQTimerButtonDelegate() = default;

    // After a refresh changed the title.
    virtual void timerButtonDidChange(TQTimerButton& button) { (void)button; }
    // Once when a countdown ends, after the title went back to the original one.
    virtual void timerButtonDidFinshedCountDownTime(TQTimerButton& button) { (void)button; }
};
