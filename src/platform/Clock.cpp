/*
 * A single steady clock for the whole process, made on first call; its timer starts then.
 */
#include "platform/Clock.h"

SteadyClock& SteadyClock::shared() {
    static SteadyClock clock;
    return clock;
}
