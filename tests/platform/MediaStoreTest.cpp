#include "platform/MediaStore.h"
#include "platform/MediaStoreFiles.h"
#include "FileAccessBits.h"
#include "support/FileSizeLimit.h"
#include "support/HelperProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace {
QByteArray pattern(int size, char seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7);
    return bytes;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

std::set<QString> namesIn(const QString& dir) {
    const QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    return {names.begin(), names.end()};
}

struct MediaStoreFixture : ::testing::Test {
    QTemporaryDir dir;
    QString root() const { return QDir(dir.path()).filePath("Library"); }
    QString documents() const { return QDir(dir.path()).filePath("Documents"); }
    std::unique_ptr<MediaStore> store = std::make_unique<MediaStore>(root());

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(documents())); }
    void reopen() { store = std::make_unique<MediaStore>(root()); }

    // A few-kilobyte file in Documents with its own contents.
    QString document(const QString& name, char seed = 'a') {
        const QString path = QDir(documents()).filePath(name);
        writeAll(path, pattern(3000 + seed, seed));
        return path;
    }
    QString originals() const { return store->originalsDir(); }
};
}  // namespace

TEST_F(MediaStoreFixture, AccessIsGrantedWhenTheFolderCanBeMadeAndRefusedOtherwise) {
    EXPECT_EQ(store->authorizationStatus(), MediaAuthorizationStatus::NotDetermined);
    EXPECT_EQ(store->requestAuthorization(), MediaAuthorizationStatus::Authorized);
    EXPECT_TRUE(QDir(originals()).exists());

    // A plain file where the library's parent folder should be.
    const QString blocker = QDir(dir.path()).filePath("blocker");
    writeAll(blocker, "x");
    MediaStore refused(QDir(blocker).filePath("Library"));
    EXPECT_EQ(refused.requestAuthorization(), MediaAuthorizationStatus::Denied);
    const QString source = document("clip.mp4");
    const MediaChangeResult result = refused.createAsset(source, MediaType::Video, MediaTransferMode::Move);
    EXPECT_FALSE(result.success);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, MediaErrorCode::AccessDenied);
    EXPECT_TRUE(QFile::exists(source));
}

TEST_F(MediaStoreFixture, AlbumTitlesAreDataNeverPaths) {
    const QString titles[] = {"../x", "a/b", "/", "..", ".hidden", QString("tab\tnew\nline\x01"), "  Kaldrun  ",
                              "Kaldrun", "kaldrun", ""};
    QStringList ids;
    for (const QString& title : titles) {
        SCOPED_TRACE(title.toStdString());
        QString id;
        ASSERT_TRUE(store->createAlbum(title, &id).success);
        ids << id;
        const auto found = store->fetchAlbumsWithTitle(title);
        ASSERT_EQ(found.size(), 1u);  // exact match: case and spaces count
        EXPECT_EQ(found.front().identifier, id);
    }
    // The titles made no folders or files anywhere.
    EXPECT_EQ(namesIn(root()), (std::set<QString>{"Originals", "index.json"}));
    EXPECT_TRUE(namesIn(originals()).empty());
    EXPECT_EQ(namesIn(dir.path()), (std::set<QString>{"Library", "Documents"}));

    reopen();
    const auto albums = store->fetchAlbums();
    ASSERT_EQ(albums.size(), std::size(titles));
    for (size_t i = 0; i < albums.size(); ++i) {
        EXPECT_EQ(albums[i].title, titles[i]);
        EXPECT_EQ(albums[i].identifier, ids[static_cast<int>(i)]);
    }
}

TEST_F(MediaStoreFixture, IndexSurvivesRestart) {
    QString albumId, inAlbum, loose;
    ASSERT_TRUE(store->createAlbum("Kaldrun", &albumId).success);
    ASSERT_TRUE(store->createAsset(document("one.mp4", 'a'), MediaType::Video, MediaTransferMode::Copy, albumId, &inAlbum).success);
    ASSERT_TRUE(store->createAsset(document("two.jpg", 'b'), MediaType::Image, MediaTransferMode::Copy, {}, &loose).success);
    const auto before = store->fetchAssets();

    reopen();
    EXPECT_TRUE(store->damagedIndexMovedTo().isEmpty());
    EXPECT_EQ(store->recoveredFileCount(), 0);
    const auto after = store->fetchAssets();
    ASSERT_EQ(after.size(), 2u);
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].identifier, before[i].identifier);
        EXPECT_EQ(after[i].fileName, before[i].fileName);
        EXPECT_EQ(after[i].mediaType, before[i].mediaType);
        EXPECT_EQ(after[i].creationDate, before[i].creationDate);
        EXPECT_EQ(after[i].favorite, before[i].favorite);
    }
    // Named by their date, with the original extension.
    EXPECT_TRUE(after[0].fileName.endsWith(".mp4")) << after[0].fileName.toStdString();
    EXPECT_TRUE(after[1].fileName.endsWith(".jpg")) << after[1].fileName.toStdString();
    EXPECT_EQ(readAll(store->filePath(after[1])), readAll(QDir(documents()).filePath("two.jpg")));
    const auto album = store->fetchAlbum(albumId);
    ASSERT_TRUE(album);
    EXPECT_EQ(album->assetIdentifiers, QStringList{inAlbum});
    ASSERT_EQ(store->fetchAssetsInAlbum(albumId).size(), 1u);
}

TEST_F(MediaStoreFixture, DamagedIndexIsKeptAsideAndAssetsRecoveredFromTheFiles) {
    QString a, b;
    ASSERT_TRUE(store->createAsset(document("a.mp4", 'a'), MediaType::Video, MediaTransferMode::Copy, {}, &a).success);
    ASSERT_TRUE(store->createAsset(document("b.png", 'b'), MediaType::Image, MediaTransferMode::Copy, {}, &b).success);
    const QByteArray damages[] = {"{\"version\":1,\"assets\":[{\"id\":", "[1,2,3]", "{\"version\":99,\"assets\":[],\"albums\":[]}",
                                  QByteArray(64, '\0')};
    for (const QByteArray& damage : damages) {
        SCOPED_TRACE(damage.left(20).toStdString());
        writeAll(store->indexPath(), damage);
        reopen();
        const QString aside = store->damagedIndexMovedTo();
        ASSERT_FALSE(aside.isEmpty());
        EXPECT_NE(aside, store->indexPath());
        EXPECT_EQ(readAll(aside), damage);  // kept as it was
        QFile::remove(aside);
        EXPECT_EQ(store->recoveredFileCount(), 2);
        std::set<QString> recovered;
        for (const MediaAsset& asset : store->fetchAssets()) recovered.insert(asset.identifier);
        EXPECT_EQ(recovered, (std::set<QString>{a, b}));
        EXPECT_EQ(store->fetchAsset(a)->mediaType, MediaType::Video);
        EXPECT_EQ(store->fetchAsset(b)->mediaType, MediaType::Image);
        // The rebuilt index is on disk: the next start finds nothing to repair.
        reopen();
        EXPECT_TRUE(store->damagedIndexMovedTo().isEmpty());
        EXPECT_EQ(store->fetchAssets().size(), 2u);
    }
}

TEST_F(MediaStoreFixture, OpeningAdoptsUnlistedFilesAndClearsHalfStagedOnes) {
    // What a crash leaves: a file renamed into place before the index was
    // written, and one still under its staging name.
    ASSERT_TRUE(store->requestAuthorization() == MediaAuthorizationStatus::Authorized);
    const QString id = MediaStoreChangeRequest::newIdentifier();
    writeAll(QDir(originals()).filePath(id + ".mov"), pattern(2048, 'q'));
    const QString staged = QDir(originals()).filePath(MediaStoreFiles::stagingName(MediaStoreChangeRequest::newIdentifier() + ".mp4"));
    writeAll(staged, pattern(100, 'r'));
    writeAll(QDir(originals()).filePath("notes.txt"), "not ours");

    reopen();
    EXPECT_EQ(store->recoveredFileCount(), 1);
    ASSERT_TRUE(store->fetchAsset(id));
    EXPECT_EQ(store->fetchAsset(id)->mediaType, MediaType::Video);
    EXPECT_FALSE(QFile::exists(staged));
    EXPECT_TRUE(QFile::exists(QDir(originals()).filePath("notes.txt")));  // not ours to touch
}

TEST_F(MediaStoreFixture, MoveRemovesTheSourceOnlyAfterSuccessCopyNever) {
    const QString copied = document("copied.mp4", 'c');
    const QByteArray copiedBytes = readAll(copied);
    QString copiedId;
    ASSERT_TRUE(store->createAsset(copied, MediaType::Video, MediaTransferMode::Copy, {}, &copiedId).success);
    EXPECT_TRUE(QFile::exists(copied));
    // A real copy: changing the original leaves the library's file alone.
    writeAll(copied, "changed");
    EXPECT_EQ(readAll(store->filePath(*store->fetchAsset(copiedId))), copiedBytes);

    const QString moved = document("moved.mp4", 'm');
    const QByteArray movedBytes = readAll(moved);
    QString movedId;
    const MediaChangeResult result = store->createAsset(moved, MediaType::Video, MediaTransferMode::Move, {}, &movedId);
    ASSERT_TRUE(result.success);
    EXPECT_TRUE(result.leftoverSources.isEmpty());
    EXPECT_FALSE(QFile::exists(moved));
    EXPECT_EQ(readAll(store->filePath(*store->fetchAsset(movedId))), movedBytes);

    // A move that fails keeps its source.
    const QString kept = document("kept.mp4", 'k');
    MediaStoreChangeRequest request;
    request.createAsset(kept, MediaType::Video, MediaTransferMode::Move);
    request.addAssets(MediaStoreChangeRequest::newIdentifier(), {});  // no such album
    const MediaChangeResult refused = store->performChanges(request);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.error->code, MediaErrorCode::NotFound);
    EXPECT_TRUE(QFile::exists(kept));
}

TEST_F(MediaStoreFixture, FailedBatchLeavesNoFileAndChangesNothing) {
    QString albumId;
    ASSERT_TRUE(store->createAlbum("Kaldrun", &albumId).success);
    const QByteArray indexBefore = readAll(store->indexPath());
    struct Case {
        const char* name;
        MediaErrorCode code;
        std::function<void(QStringList&)> breakIt;
    };
    const Case cases[] = {
        {"second file missing", MediaErrorCode::SourceUnreadable,
         [](QStringList& files) { QFile::remove(files[1]); }},
        {"second file is a folder", MediaErrorCode::SourceUnreadable,
         [](QStringList& files) {
             QFile::remove(files[1]);
             QDir().mkpath(files[1]);
         }},
        {"index cannot be replaced", MediaErrorCode::IndexWriteFailed,
         [this](QStringList&) {
             QFile::remove(store->indexPath());
             QDir().mkpath(store->indexPath());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const MediaTransferMode mode : {MediaTransferMode::Copy, MediaTransferMode::Move}) {
            QStringList files{document("1.mp4", '1'), document("2.mp4", '2'), document("3.mp4", '3')};
            c.breakIt(files);
            int notified = 0;
            const auto token = store->addChangeObserver([&](const MediaStoreChange&) { ++notified; });
            MediaStoreChangeRequest request;
            QStringList ids;
            for (const QString& f : files) ids << request.createAsset(f, MediaType::Video, mode);
            request.addAssets(albumId, ids);
            const MediaChangeResult result = store->performChanges(request);
            store->removeChangeObserver(token);

            EXPECT_FALSE(result.success);
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->code, c.code);
            EXPECT_FALSE(result.error->description.isEmpty());
            EXPECT_TRUE(namesIn(originals()).empty());  // no partial, staged or renamed file
            EXPECT_TRUE(store->fetchAssets().empty());
            EXPECT_TRUE(store->fetchAlbum(albumId)->assetIdentifiers.isEmpty());
            EXPECT_EQ(notified, 0);
            EXPECT_TRUE(QFile::exists(files[0]));  // sources stay, also when moving
            EXPECT_TRUE(QFile::exists(files[2]));
            QDir(files[1]).removeRecursively();
        }
        if (QFileInfo(store->indexPath()).isDir()) QDir(store->indexPath()).removeRecursively();
        writeAll(store->indexPath(), indexBefore);
    }
    reopen();
    EXPECT_TRUE(store->fetchAssets().empty());
    EXPECT_EQ(store->fetchAlbums().size(), 1u);
}

TEST_F(MediaStoreFixture, DeleteRemovesFileAndMembershipAndObserversHearOfEveryChange) {
    std::vector<MediaStoreChange> heard;
    const auto token = store->addChangeObserver([&](const MediaStoreChange& c) { heard.push_back(c); });
    QString albumId, a, b;
    ASSERT_TRUE(store->createAlbum("Kaldrun", &albumId).success);
    ASSERT_TRUE(store->createAsset(document("a.mp4", 'a'), MediaType::Video, MediaTransferMode::Copy, albumId, &a).success);
    ASSERT_TRUE(store->createAsset(document("b.mp4", 'b'), MediaType::Video, MediaTransferMode::Copy, {}, &b).success);
    ASSERT_TRUE(store->addAssets(albumId, {b, a}).success);  // a is already in: stays first
    EXPECT_EQ(store->fetchAlbum(albumId)->assetIdentifiers, (QStringList{a, b}));
    const QString fileOfA = store->filePath(*store->fetchAsset(a));
    ASSERT_TRUE(store->deleteAssets({a}).success);
    EXPECT_FALSE(QFile::exists(fileOfA));
    EXPECT_FALSE(store->fetchAsset(a));
    EXPECT_EQ(store->fetchAlbum(albumId)->assetIdentifiers, QStringList{b});
    EXPECT_EQ(store->deleteAssets({a}).error->code, MediaErrorCode::NotFound);

    ASSERT_EQ(heard.size(), 5u);
    EXPECT_EQ(heard[0].insertedAlbums, QStringList{albumId});
    EXPECT_EQ(heard[1].insertedAssets, QStringList{a});
    EXPECT_EQ(heard[1].changedAlbums, QStringList{albumId});
    EXPECT_TRUE(heard[2].changedAlbums.isEmpty());
    EXPECT_EQ(heard[3].changedAlbums, QStringList{albumId});
    EXPECT_EQ(heard[4].removedAssets, QStringList{a});
    EXPECT_EQ(heard[4].changedAlbums, QStringList{albumId});

    store->removeChangeObserver(token);
    ASSERT_TRUE(store->deleteAssets({b}).success);
    EXPECT_EQ(heard.size(), 5u);
}

TEST_F(MediaStoreFixture, MovieDurationAndCreationTimeComeFromTheFile) {
    const QString movie = QDir(documents()).filePath("tiny.mp4");
    QProcess ffmpeg;
    helper_process::endsWithThisProcess(ffmpeg);
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc=size=64x48:rate=10", "-t", "2", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                            "-metadata", "creation_time=2024-05-06T07:08:09.000000Z", movie});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();

    QString id;
    ASSERT_TRUE(store->createAsset(movie, MediaType::Video, MediaTransferMode::Move, {}, &id).success);
    const MediaAsset asset = *store->fetchAsset(id);
    ASSERT_TRUE(asset.duration);
    EXPECT_NEAR(*asset.duration, 2.0, 0.1);
    EXPECT_EQ(asset.creationDate, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));

    // A photo has no duration; its date is the file's.
    QString photoId;
    ASSERT_TRUE(store->createAsset(document("p.jpg"), MediaType::Image, MediaTransferMode::Copy, {}, &photoId).success);
    EXPECT_FALSE(store->fetchAsset(photoId)->duration);
    EXPECT_TRUE(store->fetchAsset(photoId)->creationDate.isValid());

    reopen();
    ASSERT_TRUE(store->fetchAsset(id)->duration);
    EXPECT_NEAR(*store->fetchAsset(id)->duration, 2.0, 0.1);
}

TEST_F(MediaStoreFixture, ChangesFromManyThreadsAllLand) {
    QString albumId;
    ASSERT_TRUE(store->createAlbum("Shared", &albumId).success);
    constexpr int kThreads = 6, kEach = 4;
    std::vector<QStringList> sources(kThreads);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; ++i)
            sources[t] << document(QString("t%1-%2.mp4").arg(t).arg(i), static_cast<char>('a' + t + i));
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (const QString& path : sources[t]) {
                if (!store->createAsset(path, MediaType::Video, MediaTransferMode::Move, albumId).success) ++failures;
                store->fetchAssets();  // readers alongside the writers
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    reopen();
    EXPECT_EQ(store->fetchAssets().size(), size_t(kThreads * kEach));
    EXPECT_EQ(store->fetchAlbum(albumId)->assetIdentifiers.size(), kThreads * kEach);
    EXPECT_EQ(namesIn(originals()).size(), size_t(kThreads * kEach));
}

TEST(MediaStoreIndexTest, UnsoundEntriesAreSkippedNotTrusted) {
    const QString good = MediaStoreChangeRequest::newIdentifier();
    const QString other = MediaStoreChangeRequest::newIdentifier();
    const QString album = MediaStoreChangeRequest::newIdentifier();
    const QByteArray json = QString(R"({"version":1,
        "assets":[
          {"id":"%1","fileName":"%1.mp4","mediaType":2,"duration":-3},
          {"id":"%1","fileName":"%1.mov","mediaType":2},
          {"id":"%2","fileName":"../../etc/passwd","mediaType":2},
          {"id":"../x","fileName":"../x.mp4","mediaType":2},
          {"id":"%2","fileName":"%1.mp4","mediaType":2},
          {"id":"%2","fileName":"%2.m p4","mediaType":2}
        ],
        "albums":[
          {"id":"%3","title":"../../x","assets":["%1","%1","%2",7]},
          {"id":"%3","title":"again"},
          {"id":"%3x","title":"bad id"},
          {"id":"%2","title":5}
        ]})").arg(good, other, album).toUtf8();
    const auto index = MediaStoreIndex::fromJson(json);
    ASSERT_TRUE(index);
    ASSERT_EQ(index->assets.size(), 1u);
    EXPECT_EQ(index->assets[0].identifier, good);
    EXPECT_FALSE(index->assets[0].duration);  // a negative length is not a length
    ASSERT_EQ(index->albums.size(), 1u);
    EXPECT_EQ(index->albums[0].title, "../../x");
    EXPECT_EQ(index->albums[0].assetIdentifiers, QStringList{good});

    // Out-of-range media types read as unknown.
    const auto odd = MediaStoreIndex::fromJson(
        QString(R"({"version":1,"assets":[{"id":"%1","fileName":"%1","mediaType":42}],"albums":[]})").arg(good).toUtf8());
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->assets.at(0).mediaType, MediaType::Unknown);
}

// A full disk fails the change; the index on disk stays whole, so the next
// start finds every asset and album instead of an empty library.
TEST_F(MediaStoreFixture, FullDiskFailsTheChangeAndKeepsTheIndex) {
    QString asset, album;
    ASSERT_TRUE(store->createAlbum("Home Games", &album).success);
    ASSERT_TRUE(store->createAsset(document("a.mp4"), MediaType::Video, MediaTransferMode::Copy, album, &asset).success);
    const QByteArray before = readAll(store->indexPath());
    const mode_t oldMask = ::umask(022);
    EXPECT_EQ(file_access::accessBits(store->indexPath()), 0600u);  // private like the defaults
    ::umask(oldMask);

    for (const int allowedBytes : {0, 64}) {
        SCOPED_TRACE(allowedBytes);
        MediaChangeResult result;
        {
            FileSizeLimit full(allowedBytes);
            ASSERT_TRUE(full.active());
            result = store->createAlbum("Away Games");
        }
        EXPECT_FALSE(result.success);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->code, MediaErrorCode::IndexWriteFailed);
        EXPECT_EQ(readAll(store->indexPath()), before);
        EXPECT_EQ(store->fetchAlbums().size(), 1u);
    }
    reopen();
    EXPECT_TRUE(store->damagedIndexMovedTo().isEmpty());
    EXPECT_FALSE(store->repairNotice());
    ASSERT_EQ(store->fetchAlbums().size(), 1u);
    EXPECT_EQ(store->fetchAlbums()[0].assetIdentifiers, QStringList{asset});
    EXPECT_EQ(namesIn(root()), (std::set<QString>{"Originals", "index.json"}));
}

// The files of a damaged index are taken in again; their albums come back
// from the damaged copy as far as it can still be read, and the user is told.
TEST_F(MediaStoreFixture, DamagedIndexGivesBackTheAlbumsItStillHolds) {
    QString a, b, c, first, second;
    ASSERT_TRUE(store->createAlbum("Game One", &first).success);
    ASSERT_TRUE(store->createAlbum("Game Two", &second).success);
    ASSERT_TRUE(store->createAsset(document("a.mp4", 'a'), MediaType::Video, MediaTransferMode::Copy, first, &a).success);
    ASSERT_TRUE(store->createAsset(document("b.mp4", 'b'), MediaType::Video, MediaTransferMode::Copy, first, &b).success);
    ASSERT_TRUE(store->createAsset(document("c.mp4", 'c'), MediaType::Video, MediaTransferMode::Copy, second, &c).success);
    ASSERT_TRUE(store->addAssets(second, {a}).success);
    const QByteArray sound = readAll(store->indexPath());
    ASSERT_TRUE(sound.contains("Game Two"));

    using Albums = std::map<QString, QStringList>;
    struct Case {
        const char* name;
        QByteArray damaged;
        Albums expected;
    };
    QByteArray otherVersion = sound;
    otherVersion.replace("\"version\": 1", "\"version\": 7");
    const Case cases[] = {
        {"cut short at the end", sound.left(sound.size() - 6), {{"Game One", {a, b}}, {"Game Two", {c, a}}}},
        {"cut short in the second album", sound.left(sound.indexOf("Game Two")), {{"Game One", {a, b}}}},
        {"written by another version", otherVersion, {{"Game One", {a, b}}, {"Game Two", {c, a}}}},
        {"nothing legible", QByteArray(200, '\0'), {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        writeAll(store->indexPath(), test.damaged);
        reopen();
        ASSERT_FALSE(store->damagedIndexMovedTo().isEmpty());
        QFile::remove(store->damagedIndexMovedTo());
        EXPECT_EQ(store->fetchAssets().size(), 3u);
        EXPECT_EQ(store->restoredAlbumCount(), static_cast<int>(test.expected.size()));
        Albums albums;
        for (const MediaAlbum& album : store->fetchAlbums()) albums[album.title] = album.assetIdentifiers;
        EXPECT_EQ(albums, test.expected);

        const auto notice = store->repairNotice();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->title, "Media Library Was Repaired");
        EXPECT_TRUE(notice->message.contains(store->damagedIndexMovedTo())) << notice->message.toStdString();
        EXPECT_EQ(notice->message.contains("could not be read from the damaged copy"), test.expected.empty())
            << notice->message.toStdString();

        // What was restored is on disk: the next start repairs nothing and keeps the albums.
        reopen();
        EXPECT_FALSE(store->repairNotice());
        Albums again;
        for (const MediaAlbum& album : store->fetchAlbums()) again[album.title] = album.assetIdentifiers;
        EXPECT_EQ(again, test.expected);
        // Back to the sound index for the next case.
        writeAll(store->indexPath(), sound);
        reopen();
    }
}

TEST_F(MediaStoreFixture, FilesAreNamedByTheirDateWithASuffixOnCollision) {
    const QDateTime made(QDate(2026, 12, 14), QTime(14, 5, 33));  // local time
    QStringList ids;
    for (const char* name : {"x.jpg", "y.jpg", "z.jpg"}) {
        QFile file(document(name, name[0]));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(made, QFileDevice::FileModificationTime));
        file.close();
        QString id;
        ASSERT_TRUE(store->createAsset(file.fileName(), MediaType::Image, MediaTransferMode::Copy, {}, &id).success);
        ids.append(id);
    }
    // One request with two files of the same second and an album of both.
    MediaStoreChangeRequest request;
    const QString album = request.createAlbum("Game");
    QStringList requested;
    for (const char* name : {"x.jpg", "y.jpg"}) requested.append(request.createAsset(QDir(documents()).filePath(name), MediaType::Image, MediaTransferMode::Copy));
    request.addAssets(album, requested);
    const MediaChangeResult batch = store->performChanges(request);
    ASSERT_TRUE(batch.success);

    QStringList names;
    for (const MediaAsset& asset : store->fetchAssets()) names.append(asset.fileName);
    EXPECT_EQ(names, (QStringList{"2026-12-14 14-05-33.jpg", "2026-12-14 14-05-33 2.jpg", "2026-12-14 14-05-33 3.jpg",
                                  "2026-12-14 14-05-33 4.jpg", "2026-12-14 14-05-33 5.jpg"}));
    for (const QString& name : names) EXPECT_TRUE(QFile::exists(QDir(originals()).filePath(name)));
    // The album holds the assets under the identifiers the library gave them.
    const QStringList members = store->fetchAlbum(album)->assetIdentifiers;
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members, (QStringList{batch.assetIdentifiers.value(requested[0]), batch.assetIdentifiers.value(requested[1])}));
    EXPECT_EQ(store->fetchAssets(members).size(), 2u);

    // The identifiers follow from the names: a lost index gives them back.
    writeAll(store->indexPath(), "{");
    reopen();
    std::set<QString> recovered;
    for (const MediaAsset& asset : store->fetchAssets()) recovered.insert(asset.identifier);
    ids += members;
    EXPECT_EQ(recovered, std::set<QString>(ids.begin(), ids.end()));
}

TEST_F(MediaStoreFixture, FavouriteIsStoredAndHeard) {
    QString id;
    ASSERT_TRUE(store->createAsset(document("f.jpg"), MediaType::Image, MediaTransferMode::Copy, {}, &id).success);
    std::vector<MediaStoreChange> heard;
    store->addChangeObserver([&](const MediaStoreChange& c) { heard.push_back(c); });
    ASSERT_TRUE(store->setFavorite(id, true).success);
    ASSERT_TRUE(store->setFavorite(id, true).success);  // no change, nothing heard
    reopen();
    EXPECT_TRUE(store->fetchAsset(id)->favorite);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].changedAssets, QStringList{id});
    EXPECT_EQ(store->setFavorite("not-an-asset", true).error->code, MediaErrorCode::NotFound);
}

TEST_F(MediaStoreFixture, TrashMovesTheFilesToTheDesktopTrashAndSaysWhichFileFailed) {
    // The desktop trash of this test: under its own data folder.
    const QString data = QDir(dir.path()).filePath("data");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.toUtf8());
    const auto restore = qScopeGuard([&] {
        if (oldData.isNull()) qunsetenv("XDG_DATA_HOME");
        else qputenv("XDG_DATA_HOME", oldData);
    });
    QString albumId, a, b, c;
    ASSERT_TRUE(store->createAlbum("Game", &albumId).success);
    ASSERT_TRUE(store->createAsset(document("a.mp4", 'a'), MediaType::Video, MediaTransferMode::Copy, albumId, &a).success);
    ASSERT_TRUE(store->createAsset(document("b.mp4", 'b'), MediaType::Video, MediaTransferMode::Copy, albumId, &b).success);
    ASSERT_TRUE(store->createAsset(document("c.mp4", 'c'), MediaType::Video, MediaTransferMode::Copy, albumId, &c).success);
    const QString fileOfA = store->filePath(*store->fetchAsset(a));
    const QString fileOfB = store->filePath(*store->fetchAsset(b));

    const MediaChangeResult trashed = store->trashAssets({a, b});
    ASSERT_TRUE(trashed.success) << trashed.error->description.toStdString();
    EXPECT_EQ(trashed.change.removedAssets, (QStringList{a, b}));
    EXPECT_FALSE(QFile::exists(fileOfA));
    EXPECT_FALSE(QFile::exists(fileOfB));
    const QString trashFiles = QDir(data).filePath("Trash/files");
    EXPECT_EQ(readAll(QDir(trashFiles).filePath(QFileInfo(fileOfA).fileName())), readAll(QDir(documents()).filePath("a.mp4")));
    EXPECT_EQ(store->fetchAlbum(albumId)->assetIdentifiers, QStringList{c});

    // No trash to be had: the change fails whole, naming the file.
    ASSERT_TRUE(QDir(data).removeRecursively());
    writeAll(data, "a file where the data folder should be");
    const QString fileOfC = store->filePath(*store->fetchAsset(c));
    const MediaChangeResult refused = store->trashAssets({c});
    ASSERT_FALSE(refused.success);
    EXPECT_EQ(refused.error->code, MediaErrorCode::TrashFailed);
    EXPECT_TRUE(refused.error->description.contains(QFileInfo(fileOfC).fileName())) << refused.error->description.toStdString();
    EXPECT_TRUE(QFile::exists(fileOfC));
    EXPECT_FALSE(QFile::exists("files"));  // no stray trash in the current folder
    reopen();
    EXPECT_TRUE(store->fetchAsset(c));
}

TEST(MediaStoreIndexTest, AnEditRecordIsKeptWhenSoundAndLeftOutOtherwise) {
    const QString id = MediaStoreChangeRequest::newIdentifier();
    const QString original = MediaStoreChangeRequest::newIdentifier();
    MediaStoreIndex index;
    MediaAsset asset{id, "2026-12-14 14-05-33.jpg", MediaType::Image, {}, std::nullopt, false,
                     MediaAdjustment{"app.example", "1.0", "CISepiaTone", original}};
    index.assets.push_back(asset);
    const auto back = MediaStoreIndex::fromJson(index.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->assets.at(0).adjustment, asset.adjustment);

    struct Case {
        const char* name;
        const char* adjustment;
    } const unsound[] = {
        {"original not an identifier", R"({"format":"f","version":"1.0","data":"d","original":"../x"})"},
        {"data not text", R"({"format":"f","version":"1.0","data":7,"original":"%2"})"},
        {"a field missing", R"({"format":"f","data":"d","original":"%2"})"},
    };
    for (const Case& c : unsound) {
        const QString adjustment = QString(c.adjustment).replace("%2", original);
        const QByteArray json =
            QString(R"({"version":1,"assets":[{"id":"ID","fileName":"a.jpg","mediaType":1,"adjustment":ADJ}],"albums":[]})")
                .replace("ID", id)
                .replace("ADJ", adjustment)
                .toUtf8();
        const auto read = MediaStoreIndex::fromJson(json);
        ASSERT_TRUE(read) << c.name;
        ASSERT_EQ(read->assets.size(), 1u) << c.name;  // the asset stays, without the record
        EXPECT_FALSE(read->assets[0].adjustment) << c.name;
    }
}
