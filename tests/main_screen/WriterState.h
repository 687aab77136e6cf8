#pragma once

namespace writer_state {
// How far the movie writer has got when a case starts.
enum class Writer { None, Recording, Paused };
}  // namespace writer_state
