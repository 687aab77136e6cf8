// Mutated movies, and texts that FFmpeg could take for playlists, all named
// ".mp4", from a fixed seed: the readers behind thumbnails, lengths and cuts
// take every one without crashing, and what they give is sane. No text ever
// gives a picture: the movie a playlist names is never reached. A short run
// by default; VARDLO_FUZZ_ITERATIONS sets the count.
#include "LibraryTestSupport.h"
#include "media_library/ThumbnailCache.h"
#include "platform/MediaStoreProbe.h"
#include "platform/media/MovieMerger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Reads the run count from the environment; an unset, non-numeric, zero or negative value falls
// back to 60, so "0" gives ok true but count 0, and 60 runs.
int iterations() {
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("VARDLO_FUZZ_ITERATIONS", &ok);
    return ok && count > 0 ? count : 60;
}

class FileMutator {
public:
    explicit FileMutator(uint32_t seed) : m_random(seed) {}

    // Draws uniformly from 0 to n-1 inclusive, so n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    // Applies one to four edits in turn; on an empty array the position is 0, so truncate, insert
    // and remove still have a valid place.
    QByteArray mutate(QByteArray bytes) {
        const int steps = 1 + pick(4);
        for (int i = 0; i < steps; ++i) {
            const int at = bytes.isEmpty() ? 0 : pick(int(bytes.size()));
            switch (pick(6)) {
            case 0: bytes.truncate(at); break;
            case 1:
                // Overwrites 1 to 16 random bytes, stopping at once on an empty array, which has
                // no index to write.
                for (int n = 1 + pick(16); n > 0 && !bytes.isEmpty(); --n) bytes[pick(int(bytes.size()))] = char(pick(256));
                break;
            case 2: bytes.insert(at, randomBytes(1 + pick(64))); break;
            case 3: bytes.remove(at, 1 + pick(256)); break;
            case 4: {
                // A box size or a count far too large.
                const char big[] = {char(0x7f), char(0xff), char(0xff), char(pick(256))};
                // Writes only when four bytes remain from the position; near the end this step
                // leaves the array unchanged.
                if (bytes.size() >= at + 4) bytes.replace(at, 4, big, 4);
                break;
            }
            // Copies a slice of the array itself, starting anywhere up to its size and at most 511
            // bytes long, so existing structure is repeated; a start at the size copies nothing.
            default: bytes.insert(at, bytes.mid(pick(int(bytes.size()) + 1), pick(512))); break;
            }
        }
        return bytes;
    }

private:
    QByteArray randomBytes(int size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& c : bytes) c = char(pick(256));
        return bytes;
    }
    std::mt19937 m_random;
};

// An unreadable file gives an empty array, which the mutator still accepts.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(ThumbnailReaderFuzz, BrokenMoviesAndPlaylistsAreReadSafely) {
    QTemporaryDir dir;
    const QString red = QDir(dir.path()).filePath("red.mp4");
    ASSERT_TRUE(library_test::writeMovie(red, "red", 0.5));
    // Gives the path as the file system spells it, for the playlist lines below.
    const QByteArray name = QFile::encodeName(red);
    const QByteArray movie = readBytes(red);
    const QByteArray texts[] = {
        "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" + name + "\n#EXT-X-ENDLIST\n",
        "ffconcat version 1.0\nfile 'red.mp4'\n",
        "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n" + name + "\n",
    };
    const QString path = QDir(dir.path()).filePath("fuzz.mp4");
    // The fixed seed replays the same inputs on every run, so a failure recurs at the same
    // iteration.
    FileMutator mutator(20260301);
    const int count = iterations();
    for (int i = 0; i < count; ++i) {
        // About one input in three starts from a text, the rest from the movie.
        const bool fromText = mutator.pick(3) == 0;
        const QByteArray bytes = mutator.mutate(fromText ? texts[mutator.pick(3)] : movie);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
        SCOPED_TRACE(i);

        const QImage picture = ThumbnailCache::readPicture({path, path, MediaType::Video, {}}, 60);
        if (fromText) {
            EXPECT_TRUE(picture.isNull()) << "a text gave a picture";
        }
        if (!picture.isNull()) {
            EXPECT_GT(picture.width(), 0);
            EXPECT_LE(picture.width(), 8192);
            EXPECT_GT(picture.height(), 0);
            EXPECT_LE(picture.height(), 8192);
        }
        const std::optional<double> length = MediaStoreProbe::probe(path, MediaType::Video).duration;
        if (length) {
            EXPECT_TRUE(std::isfinite(*length) && *length >= 0) << *length;
        }
        // Only finiteness is required here; unlike the probe's length, a negative value is not
        // checked.
        const std::optional<double> videoLength = MovieMerger::videoDuration(path);
        if (videoLength) {
            EXPECT_TRUE(std::isfinite(*videoLength)) << *videoLength;
        }
        if (fromText) {
            EXPECT_FALSE(videoLength.has_value()) << "a text was read as a movie";
        }
    }
}
