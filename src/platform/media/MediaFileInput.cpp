#include "platform/media/MediaFileInput.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <QFile>
#include <QFileInfo>

namespace MediaFileInput {

const char* allowedFormats() {
    // FFmpeg's demuxer names; "mov" reads every MP4 and QuickTime kind.
    return "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpegts,flv,aac,mp3,wav,caf,flac,ogg";
}

QByteArray url(const QString& path) { return "file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath()); }

void addOptions(AVDictionary** options) {
    av_dict_set(options, "format_whitelist", allowedFormats(), 0);
    av_dict_set(options, "protocol_whitelist", "file", 0);
}

int open(AVFormatContext** context, const QString& path) {
    AVDictionary* options = nullptr;
    addOptions(&options);
    const int rc = avformat_open_input(context, url(path).constData(), nullptr, &options);
    av_dict_free(&options);
    return rc;
}

}  // namespace MediaFileInput
