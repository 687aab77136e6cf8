#pragma once
// FFmpeg for the camera layer: its headers, owning handles and process-wide set-up.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/LibAvHandles.h"

namespace LibAv {
// Registers libavdevice's inputs (v4l2, pulse, alsa) once per process.
void registerDevices();
// FFmpeg's own notes (encoder statistics, forced frame types) stay out of the
// program's output; its errors still show.
void quietenLogs();
}  // namespace LibAv
