#pragma once

// The live-control notifications, posted on the default notification centre
// on the main thread and observed by the camera screen. Each constant's text
// is the name itself.

// Object: the posting screen. Start publishing the selected account now.
inline constexpr char kLiveStreamStartSelected[] = "kLiveStreamStartSelected";
// Object: the posting screen. Stop the recording and the live stream.
inline constexpr char kLiveStreamStopSelected[] = "kLiveStreamStopSelected";
