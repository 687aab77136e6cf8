#pragma once

// The log category of the encoders and the movie file writer.
inline constexpr const char* kMediaLog = "vardlo.media";
