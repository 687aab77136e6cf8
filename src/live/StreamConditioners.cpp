/*
 * Maps an adaptive bit-rate mode number to its conditioner, each built over the same engine,
 * scheduler and bit-rate bounds; any mode other than 1, 2 or 3 gives null, and the caller then
 * streams without one.
 */
#include "live/StreamConditioners.h"

#include "live/StreamConditionerMode1.h"
#include "live/StreamConditionerMode2.h"
#include "live/StreamConditionerMode3.h"

std::unique_ptr<StreamConditioner> makeStreamConditioner(int64_t mode, LiveStreamEngine& engine, Scheduler& scheduler,
                                                         BitrateBounds bounds) {
    switch (mode) {
    case 1: return std::make_unique<StreamConditionerMode1>(&engine, scheduler, bounds);
    case 2: return std::make_unique<StreamConditionerMode2>(&engine, scheduler, bounds);
    case 3: return std::make_unique<StreamConditionerMode3>(&engine, scheduler, bounds);
    default: return nullptr;
    }
}
