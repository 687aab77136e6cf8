#pragma once

// Where the current recording stands.
enum class TQMovieWriterStatus : int {
    None = 0,       // nothing recorded yet
    Recording = 1,  // start or resume
    Paused = 2,
    Stopped = 3,
};
