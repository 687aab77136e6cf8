#pragma once
#include "platform/media/EncodedPacket.h"
#include "platform/Result.h"

#include <QString>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// Hands one picture (null: the end of the stream) to a video encoder whose
// time base is microseconds, and appends the packets it gives back. Fails
// with FFmpeg's reason when the encoder refuses the picture.
Result<> encodeVideoFrame(AVCodecContext* encoder, AVPacket* scratch, AVFrame* frame,
                          std::vector<EncodedPacketPtr>& out);
