/*
 * Decodes movie frames and photos into QImages for thumbnails. frameAt reads video frames in order
 * until one reaches the requested time, then passes it to toImage, which converts it with swscale
 * into an RGB32 image. photo reads a still image, downscaling it while reading when its short edge
 * exceeds the wanted side. squareCover crops an image to a centred square of a given side.
 */
#include "media_library/MovieFrames.h"

#include "app/ImageDecoding.h"
#include "platform/camera/MediaDecoder.h"

#include <QImageReader>
#include <QPainter>

QImage MovieFrames::frameAt(const QString& path, double seconds) {
    MediaDecoder decoder;
    // A file without a video stream the decoder can open gives a null image.
    if (!decoder.openFile(path, AVMEDIA_TYPE_VIDEO)) return {};
    const AVRational timeBase = decoder.stream()->time_base;
    LibAv::FramePtr decoded(av_frame_alloc());
    LibAv::FramePtr frame;  // the last frame read: a movie shorter than the time asked for gives its last
    if (!decoded) return {};
    for (;;) {
        const MediaDecoder::Status status = decoder.next(decoded.get());
        // Again is retried. Any status other than Frame ends the loop, and the last frame kept is
        // the one converted.
        if (status == MediaDecoder::Status::Again) continue;
        if (status != MediaDecoder::Status::Frame) break;
        // The decoded frame is cloned and then unreferenced, so the same AVFrame can take the next
        // frame.
        frame.reset(av_frame_clone(decoded.get()));
        av_frame_unref(decoded.get());
        if (!frame) return {};
        const int64_t pts = frame->best_effort_timestamp;
        // The loop stops at the first frame whose time (pts times the time base) reaches seconds.
        // For example, a time base of 1/30 and pts 45 give 1.5 s. A frame without a timestamp also
        // stops the search.
        if (pts == AV_NOPTS_VALUE || static_cast<double>(pts) * av_q2d(timeBase) >= seconds) break;
    }
    return toImage(frame.get());
}

QImage MovieFrames::toImage(const AVFrame* frame) {
    if (!frame || frame->width <= 0 || frame->height <= 0) return {};
    // On little-endian machines, Format_RGB32 pixels lie in memory as B, G, R, A, which is the
    // byte order AV_PIX_FMT_BGRA writes.
    QImage image(frame->width, frame->height, QImage::Format_RGB32);
    LibAv::SwsPtr scaler(sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                        frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                        nullptr));
    if (!scaler) return {};
    // Only the first plane is used, with the image's own row stride, so any padding at row ends is
    // respected.
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) <= 0) return {};
    return image;
}

QImage MovieFrames::photo(const QString& path, int side) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && side > 0) {
        const int shortEdge = std::min(size.width(), size.height());
        // Example: a 4000×3000 photo with side 220 is read at 293×220, so its short edge matches
        // side.
        if (shortEdge > side) return ImageDecoding::readScaled(reader, size * (static_cast<double>(side) / shortEdge));
    }
    return ImageDecoding::read(reader);
}

QImage MovieFrames::squareCover(const QImage& image, int side) {
    if (image.isNull() || side <= 0) return {};
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // Scaling by expanding covers the square on both axes, and the overflow is split evenly. For
    // example, 293×220 at side 220 crops 36 pixels from the left.
    return scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side);
}
