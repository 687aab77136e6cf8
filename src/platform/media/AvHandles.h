#pragma once
#include <QString>
#include <memory>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
struct SwsContext;

// Frees FFmpeg objects with their own release functions, so they can live in
// std::unique_ptr.
struct AvFree {
    void operator()(AVCodecContext* p) const;
    void operator()(AVPacket* p) const;
    void operator()(AVFrame* p) const;
    void operator()(SwsContext* p) const;
    void operator()(SwrContext* p) const;
    void operator()(AVAudioFifo* p) const;
};

template <typename T>
using AvHandle = std::unique_ptr<T, AvFree>;

// FFmpeg's text for an error code.
QString averror(int code);
