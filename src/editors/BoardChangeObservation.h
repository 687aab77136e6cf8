#pragma once
#include "platform/NotificationCenter.h"

#include <functional>

class ScoreboardBase;

// Follows the video capture's announcement of a new board: `changed` gets the
// board, null when the style has none. An announcement that carries no board
// entry changes nothing. On the posting thread (the main thread).
NotificationObservation observeBoardChanges(NotificationCenter& center, std::function<void(ScoreboardBase*)> changed);
