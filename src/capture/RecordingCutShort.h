#pragma once
#include <QString>

// What was kept of a recording that a write error (a full disk, most often)
// cut short, once its save has ended: the screen tells the user in one alert.
struct RecordingCutShort {
    enum class Kept {
        Nothing,          // no picture had reached the file
        Album,            // saved to the album
        RecoveredVideos,  // left in Documents, listed under "Recovered Videos"
    };

    QString error;       // the movie writer's error
    Kept kept = Kept::Nothing;
    double seconds = -1; // recorded seconds kept; below 0: not known
    QString album;       // Album: its title
    QString albumError;  // RecoveredVideos: why it did not reach the album
};
