#pragma once
// Owning handles for FFmpeg objects, and FFmpeg's error texts.
#include <QString>
#include <memory>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
struct SwsContext;

namespace LibAv {
// Frees FFmpeg objects with their own release functions, so they can live in
// std::unique_ptr.
struct Free {
    void operator()(AVFormatContext* context) const;  // an opened input
    void operator()(AVCodecContext* context) const;
    void operator()(AVFrame* frame) const;
    void operator()(AVPacket* packet) const;
    void operator()(SwsContext* context) const;
    void operator()(SwrContext* context) const;
    void operator()(AVAudioFifo* fifo) const;
};

using FormatContextPtr = std::unique_ptr<AVFormatContext, Free>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, Free>;
using FramePtr = std::unique_ptr<AVFrame, Free>;
using PacketPtr = std::unique_ptr<AVPacket, Free>;
using SwsPtr = std::unique_ptr<SwsContext, Free>;
using SwrPtr = std::unique_ptr<SwrContext, Free>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, Free>;

// FFmpeg's text for an error code.
QString errorText(int code);
}  // namespace LibAv
