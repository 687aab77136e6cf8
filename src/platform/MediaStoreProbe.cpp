/*
 * Gathers the creation date and the duration that the catalogue stores for a new file. For video
 * and audio it opens the container through MediaFileInput, reads the duration in AV_TIME_BASE
 * units and parses the creation_time metadata tag. Anything it cannot read is left unset. probe()
 * then fills a missing date from the file's modification time, or from the current time, so the
 * date it returns is always valid.
 */
#include "platform/MediaStoreProbe.h"

#include "platform/media/MediaFileInput.h"

#include <QFileInfo>
#include <QRegularExpression>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <cmath>
#include <memory>

namespace {
struct FormatCloser {
    // Frees the context when the unique_ptr goes out of scope, so every early return in
    // readContainer closes the input.
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using FormatContext = std::unique_ptr<AVFormatContext, FormatCloser>;

QDateTime metadataDate(const AVDictionary* metadata) {
    const AVDictionaryEntry* entry = av_dict_get(metadata, "creation_time", nullptr, 0);
    if (!entry || !entry->value) return {};
    QString text = QString::fromUtf8(entry->value);
    QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid()) {
        // Microsecond fractions ("…09.000000Z"): keep the milliseconds.
        static const QRegularExpression fraction(R"((\.\d{3})\d+)");
        // Cuts the fraction to three digits, so .000000Z becomes .000Z, which Qt's ISO parser
        // accepts.
        date = QDateTime::fromString(text.replace(fraction, "\\1"), Qt::ISODateWithMs);
    }
    return date.isValid() ? date.toUTC() : QDateTime();
}

void readContainer(const QString& path, MediaStoreProbe::Facts& facts) {
    AVFormatContext* raw = nullptr;
    if (MediaFileInput::open(&raw, path) < 0) return;
    FormatContext context(raw);
    // When the header gives no duration, probing the streams may fill it in; if probing fails, the
    // metadata is not read either.
    if (context->duration == AV_NOPTS_VALUE || context->duration <= 0) {
        if (avformat_find_stream_info(context.get(), nullptr) < 0) return;
    }
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0) {
        // Example: a duration of 90500000 with AV_TIME_BASE 1000000 gives 90.5 seconds.
        const double seconds = static_cast<double>(context->duration) / AV_TIME_BASE;
        if (std::isfinite(seconds)) facts.duration = seconds;
    }
    const QDateTime created = metadataDate(context->metadata);
    if (created.isValid()) facts.creationDate = created;
}
}  // namespace

MediaStoreProbe::Facts MediaStoreProbe::probe(const QString& path, MediaType type) {
    Facts facts;
    // Images are never opened, so their date comes only from the file system.
    if (type == MediaType::Video || type == MediaType::Audio) readContainer(path, facts);
    if (!facts.creationDate.isValid()) {
        const QDateTime modified = QFileInfo(path).lastModified();
        facts.creationDate = modified.isValid() ? modified.toUTC() : QDateTime::currentDateTimeUtc();
    }
    return facts;
}

MediaType MediaStoreProbe::mediaTypeForExtension(const QString& extension) {
    static const QStringList video{"mp4", "m4v", "mov", "mkv", "webm", "avi", "mts", "m2ts", "3gp", "flv"};
    static const QStringList image{"jpg", "jpeg", "png", "heic", "heif", "gif", "tif", "tiff", "bmp", "webp"};
    static const QStringList audio{"m4a", "aac", "mp3", "wav", "caf", "flac", "ogg", "opus"};
    const QString e = extension.toLower();
    if (video.contains(e)) return MediaType::Video;
    if (image.contains(e)) return MediaType::Image;
    if (audio.contains(e)) return MediaType::Audio;
    return MediaType::Unknown;
}
