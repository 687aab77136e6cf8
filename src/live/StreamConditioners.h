#pragma once
#include "live/StreamConditionerBase.h"

#include <cstdint>
#include <memory>

// The conditioner of an adaptive bit-rate mode (1 logarithmic, 2 ladder, 3 hybrid);
// none for 0 or any other number.
std::unique_ptr<StreamConditioner> makeStreamConditioner(int64_t mode, LiveStreamEngine& engine, Scheduler& scheduler,
                                                         BitrateBounds bounds);
