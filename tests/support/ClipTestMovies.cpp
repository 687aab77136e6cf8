/*
 * Builds the clip tests' movies by running the ffmpeg tool and reads them back, either by decoding
 * pictures through MediaDecoder or by asking ffprobe for stream facts as JSON. Every made movie is
 * cached under a name carrying a digest of its full argument list. The fixed movies also keep
 * their path in a function-local static, so make runs once per getter in a process. Picture
 * digests hash only the luma rows, so find can map a clip's picture back to its index among the
 * source's pictures.
 */
#include "support/ClipTestMovies.h"

#include "platform/camera/MediaDecoder.h"
#include "support/HelperProcess.h"
#include "support/MadeOnce.h"
#include "support/MovieReader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace ClipTestMovies {
namespace {
// One temporary folder for the whole process, made on first use and removed with its contents when
// the process ends; it holds the cut copies from unfinishedRecording.
QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// Succeeds only when the tool finishes within 120 s, ends normally and exits with code 0; standard
// output is copied only then, so a failure leaves *output as it was.
bool runTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
    QProcess p;
    helper_process::endsWithThisProcess(p);
    p.start(program, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return false;
    if (output) *output = p.readAllStandardOutput();
    return true;
}

// Kept in the build folder (made once for every test process), named by a
// digest of how they are made.
QString make(const QString& name, const QStringList& arguments) {
    // "-v error" keeps ffmpeg quiet but for errors and "-y" lets it overwrite; the movflags give a
    // fragmented MP4 with an empty moov.
    QStringList all{"-v", "error", "-y"};
    all << arguments << "-movflags" << "+frag_keyframe+empty_moov";
    // The digest covers every argument, so changing any option yields a new file name instead of
    // reusing an older movie; 16 hex digits are kept. The path handed to the lambda is appended
    // last, as ffmpeg's output.
    const QByteArray digest =
        QCryptographicHash::hash(all.join('\n').toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return made_once::file(QString("%1-%2.mp4").arg(name, QString::fromLatin1(digest)),
                           [&](const QString& part) { return runTool("ffmpeg", QStringList(all) << part); });
}

// A key frame every 30 frames is one per second at 30 fps, and with no B-frames decode order
// matches presentation order.
const QStringList kVideo{"-c:v", "libx264", "-preset", "ultrafast", "-g", "30", "-bf", "0", "-pix_fmt", "yuv420p"};

// An ffprobe failure gives an empty array, so callers see no streams rather than an error.
QJsonArray streams(const QString& path) {
    QByteArray out;
    if (!runTool("ffprobe", {"-v", "error", "-show_streams", "-of", "json", path}, &out)) return {};
    return QJsonDocument::fromJson(out).object().value("streams").toArray();
}
}  // namespace

QString recording() {
    static const QString path = make(
        "recording", QStringList{"-f", "lavfi", "-i", QString("testsrc2=size=%1x%2:rate=30").arg(kWidth).arg(kHeight),
                                     "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "60"}
                             << kVideo << QStringList{"-c:a", "aac"});
    return path;
}

QString silentRecording() {
    static const QString path = make(
        "silent", QStringList{"-f", "lavfi", "-i", QString("testsrc2=size=%1x%2:rate=30").arg(kWidth).arg(kHeight),
                                  "-t", "20"}
                          << kVideo);
    return path;
}

QString recordingWithShortSound() {
    // A -t placed before an -i limits that input only: the picture input runs 40 s and the tone 35
    // s, so the sound ends 5 s before the picture.
    static const QString path = make(
        "shortsound",
        QStringList{"-t", "40", "-f", "lavfi", "-i", QString("testsrc2=size=%1x%2:rate=30").arg(kWidth).arg(kHeight),
                    "-t", "35", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000"}
            << kVideo << QStringList{"-c:a", "aac"});
    return path;
}

// No static here: the name carries colour and tone, and the digest also covers seconds, so each
// length gets its own cached file.
QString colourMovie(const QString& colour, int toneHz, double seconds) {
    return make(QString("colour-%1-%2").arg(colour).arg(toneHz),
                QStringList{"-f", "lavfi", "-i",
                            QString("color=c=%1:size=%2x%3:rate=30").arg(colour).arg(kWidth).arg(kHeight), "-f",
                            "lavfi", "-i", QString("sine=frequency=%1:sample_rate=48000").arg(toneHz), "-t",
                            QString::number(seconds)}
                    << kVideo << QStringList{"-c:a", "aac"});
}

// Keeps the first fraction of the source's bytes: 0.5 of a 2,000,000-byte file keeps 1,000,000
// bytes. The name carries the fraction, so the same fraction rewrites the same file; an open or
// write failure gives an empty path.
QString unfinishedRecording(double fraction) {
    QFile source(recording());
    if (!source.open(QIODevice::ReadOnly)) return {};
    const QByteArray head = source.read(qint64(double(source.size()) * fraction));
    const QString path = QDir(folder().path()).filePath(QString("unfinished-%1.mp4").arg(fraction));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(head) != head.size()) return {};
    return path;
}

// Opens only the video stream. The loop stops at the first status other than Frame, so a decoding
// error ends the list early instead of failing it. Times scale by the stream's time base: with a
// base of 1/15360, a timestamp of 512 gives 512/15360 ≈ 0.033 s. Each luma row hashes width bytes,
// skipping linesize padding, and the frame is unreferenced so next can reuse it.
std::vector<Picture> decodePictures(const QString& path) {
    MediaDecoder decoder;
    if (!decoder.open(path, nullptr, nullptr, AVMEDIA_TYPE_VIDEO, false, MovieReader::kDecoderThreads)) return {};
    const AVRational base = decoder.stream()->time_base;
    LibAv::FramePtr frame(av_frame_alloc());
    std::vector<Picture> out;
    while (decoder.next(frame.get()) == MediaDecoder::Status::Frame) {
        QCryptographicHash hash(QCryptographicHash::Md5);
        for (int y = 0; y < frame->height; ++y)
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(frame->data[0] + y * frame->linesize[0]),
                                        frame->width));
        Picture picture;
        picture.time = double(frame->best_effort_timestamp) * av_q2d(base);
        picture.duration = double(frame->pkt_duration) * av_q2d(base);
        picture.digest = hash.result();
        out.push_back(picture);
        av_frame_unref(frame.get());
    }
    return out;
}

const std::vector<Picture>& recordingPictures() {
    static const std::vector<Picture> pictures = decodePictures(recording());
    return pictures;
}

// Linear search; with duplicate digests the first index wins.
int find(const std::vector<Picture>& source, const QByteArray& digest) {
    for (size_t i = 0; i < source.size(); ++i)
        if (source[i].digest == digest) return int(i);
    return -1;
}

std::vector<QString> streamTypes(const QString& path) {
    std::vector<QString> out;
    for (const QJsonValue& s : streams(path)) out.push_back(s.toObject().value("codec_type").toString());
    return out;
}

namespace {
// Only the first stream of that type counts. ffprobe gives the duration as a string, so a missing
// or non-numeric value gives -1, as does no stream of that type.
double durationOf(const QJsonArray& streams, const QString& type) {
    for (const QJsonValue& s : streams) {
        const QJsonObject o = s.toObject();
        if (o.value("codec_type").toString() != type) continue;
        bool ok = false;
        const double d = o.value("duration").toString().toDouble(&ok);
        return ok ? d : -1;
    }
    return -1;
}
}  // namespace

double streamDuration(const QString& path, const QString& type) { return durationOf(streams(path), type); }

// One ffprobe run answers both durations.
Durations streamDurations(const QString& path) {
    const QJsonArray all = streams(path);
    return {durationOf(all, "video"), durationOf(all, "audio")};
}

}  // namespace ClipTestMovies
