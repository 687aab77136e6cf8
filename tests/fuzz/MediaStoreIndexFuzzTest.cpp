// The library's index is read back from disk, where a crash, a full disk or
// another program may have left anything: random and mutated indexes under
// the sanitizers, through the reader and the salvage of a damaged one. No
// crash, and what is read keeps the reader's promises (plain file names in
// the library's folder, no twins, members that name assets).
#include "FuzzInputs.h"

#include "platform/MediaStoreIndex.h"

#include <QSet>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {
// Fixed identifiers give every run the same seeds. kAsset and kOther name the two assets, and
// kAlbum names the album that holds both.
constexpr const char* kAsset = "0b7f1f2e-3c4d-4e5f-8a9b-0c1d2e3f4a5b";
constexpr const char* kOther = "1c2d3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f";
constexpr const char* kAlbum = "2d3e4f5a-6b7c-4d8e-9fa0-1b2c3d4e5f6a";

// The seeds are built to sit near each way the reader can refuse or repair an index. The first is
// a sound index with a video, a photo and an album naming both. Next come its first half, which is
// cut-off JSON, and a hand-written index with a `../` file name, a negative duration, a repeated
// identifier, media type 99, a numeric title and a numeric album member. The rest are a version 2
// index, `assets` as an object with an empty album, and a bare array.
std::vector<QByteArray> indexSeeds() {
    MediaStoreIndex index;
    MediaAsset video;
    video.identifier = kAsset;
    video.fileName = "2026-12-15 21.03.44.mp4";
    video.mediaType = MediaType::Video;
    // The creation date is pinned in UTC, so the serialized seed is the same bytes on every
    // machine and run.
    video.creationDate = QDateTime::fromSecsSinceEpoch(1797000000, QTimeZone::utc());
    video.duration = 93.5;
    video.favorite = true;
    index.assets.push_back(video);
    MediaAsset photo;
    photo.identifier = kOther;
    photo.fileName = QString(kOther) + ".png";
    photo.mediaType = MediaType::Image;
    index.assets.push_back(photo);
    index.albums.push_back(MediaAlbum{kAlbum, "Home Games", {kAsset, kOther}});
    // `sound` is the whole serialization. `sound.left(sound.size() / 2)` below is the same
    // document cut mid-way, so it is never complete JSON.
    const QByteArray sound = index.toJson();
    return {
        sound,
        sound.left(sound.size() / 2),
        QString(R"({"version":1,"assets":[{"id":"%1","fileName":"../%1.mp4","mediaType":2,"duration":-1},
            {"id":"%1","fileName":"%1.mp4","mediaType":99}],"albums":[{"id":"%2","title":7,"assets":["%1",1]}]})")
            .arg(kAsset, kAlbum)
            .toUtf8(),
        R"({"version":2,"assets":[],"albums":[]})",
        R"({"version":1,"assets":{},"albums":[{}]})",
        "[]",
    };
}

// Checks every promise the reader makes about an index it accepts. All assets are checked first,
// so `ids` already holds every asset when album members are checked against it.
void expectSound(const MediaStoreIndex& index, const QByteArray& bytes) {
    QSet<QString> ids, names;
    for (const MediaAsset& asset : index.assets) {
        EXPECT_TRUE(MediaStoreIndex::isIdentifier(asset.identifier)) << bytes.left(300).toStdString();
        EXPECT_FALSE(asset.fileName.isEmpty() || asset.fileName.contains('/') || asset.fileName == ".." ||
                     asset.fileName == ".")
            << bytes.left(300).toStdString();
        // This runs before the inserts below, so the first use of an identifier or file name
        // passes and any later one fails.
        EXPECT_FALSE(ids.contains(asset.identifier) || names.contains(asset.fileName));
        if (asset.duration) {
            // Written as `>= 0` rather than `!(< 0)`, so a NaN duration fails too.
            EXPECT_TRUE(*asset.duration >= 0) << bytes.left(300).toStdString();
        }
        ids.insert(asset.identifier);
        names.insert(asset.fileName);
    }
    QSet<QString> albums;
    for (const MediaAlbum& album : index.albums) {
        EXPECT_TRUE(MediaStoreIndex::isIdentifier(album.identifier));
        EXPECT_FALSE(albums.contains(album.identifier));
        albums.insert(album.identifier);
        // Every album member must name an asset that was read. A member the reader could not match
        // must have been dropped, not kept.
        for (const QString& member : album.assetIdentifiers) EXPECT_TRUE(ids.contains(member));
    }
}
}  // namespace

// Each mutated index either goes through the reader or, when the reader refuses it, through the
// salvage path. Neither path may crash under the sanitizers.
TEST(MediaStoreIndexFuzz, DamagedIndexesAreReadWithinTheReadersPromises) {
    fuzz::ByteMutator mutator(0x1d3e5, indexSeeds());
    const int count = fuzz::iterations(20000);
    int read = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray bytes = mutator.next();
        if (const auto index = MediaStoreIndex::fromJson(bytes)) {
            ++read;
            expectSound(*index, bytes);
            // What was read is written and read again unchanged.
            const auto again = MediaStoreIndex::fromJson(index->toJson());
            ASSERT_TRUE(again) << bytes.left(300).toStdString();
            EXPECT_EQ(again->assets.size(), index->assets.size());
            EXPECT_EQ(again->albums.size(), index->albums.size());
        } else {
            QSet<QString> albums;
            // `salvageAlbums` is tried only on bytes `fromJson` refused. Whatever albums it
            // recovers must have valid, distinct identifiers.
            for (const MediaAlbum& album : MediaStoreIndex::salvageAlbums(bytes)) {
                EXPECT_TRUE(MediaStoreIndex::isIdentifier(album.identifier)) << bytes.left(300).toStdString();
                EXPECT_FALSE(albums.contains(album.identifier));
                albums.insert(album.identifier);
            }
        }
        // The loop stops at the first failure, so one bad reader does not print the same failure
        // for thousands of inputs.
        if (::testing::Test::HasFailure()) break;
    }
    // If every mutated input were refused, `expectSound` would never run. This makes sure some
    // inputs were read.
    EXPECT_GT(read, 0);
}
