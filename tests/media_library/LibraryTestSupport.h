#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "support/HelperProcess.h"
#include "support/MadeOnce.h"

// Small photos and movies for the library tests.
namespace library_test {

// A photo of one colour, dated by its file's modification time.
inline bool writePhoto(const QString& path, const QColor& colour, const QDateTime& made, QSize size = {64, 48}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path, "JPG", 95)) return false;
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(made, QFileDevice::FileModificationTime);
}

// A movie of one colour with a tone, made with the ffmpeg tool. CTest runs
// every case in a process of its own and most make the same few movies: each
// is made once into the build folder (one process makes it, the others wait)
// and copied from there.
inline bool writeMovie(const QString& path, const QString& colour, double seconds) {
    const QString suffix = QFileInfo(path).suffix();  // the container follows it
    const QString kept = made_once::file(
        QString("library-%1-%2.%3").arg(colour, QString::number(seconds), suffix), [&](const QString& part) {
            QProcess ffmpeg;
            helper_process::endsWithThisProcess(ffmpeg);
            ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                    QString("color=c=%1:s=160x90:r=30:d=%2").arg(colour, QString::number(seconds)),
                                    "-f", "lavfi", "-i", QString("sine=frequency=440:duration=%1").arg(seconds),
                                    "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", "-movflags",
                                    "+faststart", part});
            return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
                   ffmpeg.exitCode() == 0;
        });
    if (kept.isEmpty()) return false;
    QFile::remove(path);
    return QFile::copy(kept, path);
}

// Whether a colour is near another (codecs move colours a little).
inline bool near(QColor a, QColor b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace library_test

namespace library_test {
// A movie whose picture is red for its first second and blue for its second.
inline bool writeRedThenBlueMovie(const QString& path) {
    QProcess ffmpeg;
    helper_process::endsWithThisProcess(ffmpeg);
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-filter_complex",
                            "color=c=red:s=160x90:r=30:d=1[a];color=c=blue:s=160x90:r=30:d=1[b];[a][b]concat=n=2:v=1:a=0[v]",
                            "-map", "[v]", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "15", path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}
}  // namespace library_test
