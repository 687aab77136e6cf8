#pragma once
#include "platform/media/EncodedPacket.h"

#include <QString>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// Hands one picture (null: the end of the stream) to a video encoder whose
// time base is microseconds, and appends the packets it gives back. False
// with FFmpeg's reason when the encoder refuses the picture.
bool encodeVideoFrame(AVCodecContext* encoder, AVPacket* scratch, AVFrame* frame,
                      std::vector<EncodedPacketPtr>& out, QString& error);
