#pragma once
#include "capture/RecordingCutShort.h"

#include <QString>
#include <cstdint>

// What the user is told when a write error stops a recording, in one alert
// once the save has ended: what stopped it (a full disk, with the space left,
// or the writer's error in plain words), what was kept of it and where (the
// album, or "Recovered Videos" when it could not be moved there), and what
// to do (free some space, or try the alternate recording mode). A disk is
// full when the writer's error says so or less than the recording margin is
// free. Class operations only; any thread.
class RecordingErrorText {
public:
    RecordingErrorText() = delete;

    // The system's wording of "no room left" (no space, quota exceeded, file
    // too large) appears in the error.
    static bool saysDiskIsFull(const QString& error);
    static bool isDiskFull(const QString& error, int64_t freeBytes);

    static QString title();
    // The whole alert message; freeBytes is the space left on the recording's disk.
    static QString message(const RecordingCutShort& report, int64_t freeBytes);
    // "6 seconds", "2 min 5 s"; empty when not known (below 0).
    static QString length(double seconds);
};
