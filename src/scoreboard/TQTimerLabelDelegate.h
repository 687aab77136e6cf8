#pragma once
#include "scoreboard/AttributedText.h"
#include "scoreboard/TQTimerType.h"

#include <QString>
#include <optional>

class TQTimerLabel;

// What a clock label reports. Every operation is optional: the defaults do nothing,
// and the two custom-text ones answer "not implemented" (nullopt), which is not the
// same as an empty answer.
class TQTimerLabelDelegate {
public:
    virtual ~TQTimerLabelDelegate() = default;

    // Once when a countdown ends, after its text shows zero; `time` is its length.
    virtual void timerLabelFinshedCountDownTimerWithTime(TQTimerLabel& timerLabel, double time) {
        (void)timerLabel;
        (void)time;
    }
    // Every refresh of a stopwatch (counted time) and of a running countdown (time
    // left, which is at or below zero on the tick that ends it).
    virtual void timerLabelCountingTo(TQTimerLabel& timerLabel, double time, TQTimerType timertype) {
        (void)timerLabel;
        (void)time;
        (void)timertype;
    }
    // After a refresh changed the shown text.
    virtual void timerLabelDidChange(TQTimerLabel& timerLabel) { (void)timerLabel; }
    // Text to show instead of the formatted time; an empty answer shows the plain time.
    virtual std::optional<QString> timerLabelCustomTextToDisplayAtTime(TQTimerLabel& timerLabel, double time) {
        (void)timerLabel;
        (void)time;
        return std::nullopt;
    }
    // Asked only when the plain custom text is not implemented.
    virtual std::optional<AttributedText> timerLabelCustomAttributedTextToDisplayAtTime(TQTimerLabel& timerLabel,
                                                                                         double time) {
        (void)timerLabel;
        (void)time;
        return std::nullopt;
    }
};
