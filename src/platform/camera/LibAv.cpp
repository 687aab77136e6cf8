/*
 * Process-wide FFmpeg setup: device inputs registered once and logging limited to errors.
 */
#include "platform/camera/LibAv.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/log.h>
}

#include <mutex>

void LibAv::registerDevices() {
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
}

void LibAv::quietenLogs() { av_log_set_level(AV_LOG_ERROR); }
