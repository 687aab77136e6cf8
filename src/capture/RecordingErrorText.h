#pragma once
#include <QString>
#include <cstdint>

// What the user is told when a recording stops by an error: the screen's
// message, then the cause in plain words and what to do about it. A full
// disk (the writer's error says so, or less than the recording margin is
// free) is named with the space left and the advice to free some; any other
// failure is named by the writer's text, with the advice to try the
// alternate recording mode. Class operations only; any thread.
class RecordingErrorText {
public:
    RecordingErrorText() = delete;

    // The system's wording of "no room left" (no space, quota exceeded, file
    // too large) appears in the error.
    static bool saysDiskIsFull(const QString& error);
    static bool isDiskFull(const QString& error, int64_t freeBytes);

    // The whole alert message; freeBytes is the space left on the recording's disk.
    static QString message(const QString& error, int64_t freeBytes);
};
