#pragma once
#include "platform/frames/AudioBuffer.h"

#include <memory>

namespace session_sound {

// An empty audio buffer to hand to a live session.
inline AudioBufferPtr sound() { return std::make_shared<AudioBuffer>(); }

}  // namespace session_sound
