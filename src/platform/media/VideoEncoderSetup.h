#pragma once
#include "platform/LibAvHandles.h"
#include "platform/Result.h"

#include <QString>

struct AVCodecContext;

// What the H.264 and HEVC encoders have in common when they are opened.
struct VideoEncoderShape {
    int width = 0;   // even, once opened
    int height = 0;  // even, once opened
    double frameRate = 0;
    int keyFrameInterval = 0;  // frames
    int bitRate = 0;           // bits per second
};

// Whether requested settings can be encoded, with the reason when not.
Result<> checkVideoSettings(const VideoEncoderShape& requested);

// A context of the named libavcodec encoder for YUV 4:2:0 BT.709 pictures
// stamped in microseconds, without B-frames, with the parameter sets in the
// global header. The caller adds its codec's own options and opens it with
// openVideoEncoder.
Result<LibAv::CodecContextPtr> newVideoEncoderContext(const char* encoderName, const VideoEncoderShape& shape);

// Opens a context from newVideoEncoderContext and makes the packet its output
// is collected in.
Result<LibAv::PacketPtr> openVideoEncoder(AVCodecContext* context);
