#pragma once

// What shows or hides a branding image for a while over its record, and ends it.
// The pause's state (and that of the streaming-only record button standing in for
// a pause) lies over the stream's.
enum class BrandingWhile : int {
    Stream,  // a stream hides the images that show on pause, until it ends
    Pause,   // a paused recording shows them, until the recording goes on or ends
};
