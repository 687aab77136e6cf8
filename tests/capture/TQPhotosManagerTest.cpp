/*
 * Drives TQPhotosManager end to end against a MediaStore in a temporary directory. A RecordingHud
 * logs each HUD call with its view and whether it ran on the main thread. Each test builds a
 * manager over files in a Documents folder, sets flags or custom texts, then hands it to run().
 * run() starts saveVideos(), drops the manager, and waits for the single completion and for the
 * library's queued work and posted main-thread events. Checks then cover album reuse, copy versus
 * move, rollback on failure, access and index errors, path-like titles, result texts, and the
 * alert-based HUD.
 */
#include "app/Settings.h"
#include "app/TQAlert.h"
#include "capture/AlbumTransferHud.h"
#include "capture/TQAlertTransferHud.h"
#include "capture/TQPhotosManager.h"
#include "platform/MainQueue.h"
#include "platform/MediaStore.h"
#include "platform/MediaStoreNames.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "support/RecordingAlertPresenter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {
// One entry per HUD call; fields the call does not carry stay empty or zero.
struct HudCall {
    QString kind;  // progress, message, result, hide
    QWidget* view = nullptr;
    QString text, details, button, image;
    double hideAfter = 0;
    bool onGuiThread = false;
};

// Records each call instead of showing anything, and keeps the last message button action so a
// test can press it.
class RecordingHud final : public AlbumTransferHud {
public:
    std::vector<HudCall> calls;
    std::function<void()> buttonAction;

    void showProgress(QWidget* view, const QString& text) override { record("progress", view, text); }
    void showMessage(QWidget* view, const QString& text, const QString& details, const QString& buttonTitle,
                     std::function<void()> action) override {
        record("message", view, text, details, buttonTitle);
        buttonAction = std::move(action);
    }
    void showResult(QWidget* view, const QString& imageName, const QString& text, const QString& details,
                    double hideAfter) override {
        record("result", view, text, details, {}, imageName, hideAfter);
    }
    void hide(QWidget* view) override { record("hide", view); }

    QStringList kinds() const {
        QStringList out;
        for (const HudCall& c : calls) out << c.kind;
        return out;
    }

private:
    void record(const QString& kind, QWidget* view, const QString& text = {}, const QString& details = {},
                const QString& button = {}, const QString& image = {}, double hideAfter = 0) {
        // MainQueue::isMainThread() is read at call time, so the tests can require that every HUD
        // call arrives on the main thread.
        calls.push_back({kind, view, text, details, button, image, hideAfter, MainQueue::isMainThread()});
    }
};

// Shared with the completion, which can run on another thread, so every access takes the mutex.
// onGuiThread starts true, so reading false proves the completion ran off the main thread.
struct Outcome {
    std::mutex mutex;
    int calls = 0;
    bool success = false;
    std::optional<MediaError> error;
    bool onGuiThread = true;
};

// The library is created under dir/Library and must be declared after dir; tests that replace it
// point it elsewhere.
struct PhotosManagerFixture : ::testing::Test {
    QTemporaryDir dir;
    QString documents() const { return QDir(dir.path()).filePath("Documents"); }
    std::unique_ptr<MediaStore> library = std::make_unique<MediaStore>(QDir(dir.path()).filePath("Library"));
    RecordingHud hud;
    QWidget view;

    // Documents must exist before document() writes into it, since QFile does not create folders.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(documents())); }

    // Writes 2000 + seed bytes of the seed character, so each file differs in length and content;
    // seed 'a' (97) gives 2097 bytes of 'a'.
    QString document(const QString& name, char seed) {
        const QString path = QDir(documents()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2000 + seed, seed));
        return path;
    }
    // Names run rec0.mp4, rec1.mp4 and so on, with seeds 'a', 'b' onward; a count of 0 returns an
    // empty list.
    QStringList documents(int count) {
        QStringList out;
        for (int i = 0; i < count; ++i) out << document(QString("rec%1.mp4").arg(i), static_cast<char>('a' + i));
        return out;
    }

    // Uses the fixture HUD unless another is passed; the library stays owned by the fixture.
    std::unique_ptr<TQPhotosManager> manager(QWidget* parent, const QString& album, const QStringList& files,
                                             AlbumTransferHud* otherHud = nullptr) {
        return std::make_unique<TQPhotosManager>(parent, album, files,
                                                 TQPhotosManager::Services{library.get(), otherHud ? otherHud : &hud});
    }

    // Starts the transfer, lets go of the manager, and waits until the
    // completion has run and every HUD change queued before it has been shown.
    std::shared_ptr<Outcome> run(std::unique_ptr<TQPhotosManager> m) {
        // The Outcome is held through a shared_ptr, so the completion may write to it even after
        // run() has returned.
        auto outcome = std::make_shared<Outcome>();
        m->saveVideos([outcome](const Result<>& saved) {
            std::lock_guard lock(outcome->mutex);
            ++outcome->calls;
            outcome->success = saved.ok();
            if (!saved) outcome->error = MediaError::from(saved.error());
            outcome->onGuiThread = MainQueue::isMainThread();
        });
        // Dropping the manager straight away means the transfer must carry on without it; every
        // test expects exactly one completion.
        m.reset();
        // Events are handled in 5 ms slices so HUD calls posted to the main thread are delivered
        // while waiting.
        const QDeadlineTimer deadline(30000);  // a guard against hanging, not a speed check
        for (;;) {
            {
                std::lock_guard lock(outcome->mutex);
                if (outcome->calls > 0 || deadline.hasExpired()) break;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // Whatever the library's queue still holds runs before this marker.
        std::atomic<bool> drained{false};
        // drained is captured by reference, which is sound only because the loop below waits until
        // the marker has run.
        library->async([&] { drained = true; });
        while (!drained) std::this_thread::yield();
        // Handles main-thread events posted by the work that just drained, so their HUD calls are
        // recorded before the checks.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return outcome;
    }

    // Hidden files are listed too, so leftover temporary files would count as files left in the
    // library.
    QStringList namesInLibrary() const {
        return QDir(library->originalsDir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};
}  // namespace

// A copy shows progress then a result, runs the completion off the main thread, keeps the source
// file, and files one video asset in a new album.
TEST_F(PhotosManagerFixture, CopyShowsProgressThenResultAndLeavesTheFiles) {
    const QStringList files = documents(1);
    auto outcome = run(manager(&view, "Kaldrun", files));
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->success);
    EXPECT_FALSE(outcome->error);
    EXPECT_FALSE(outcome->onGuiThread);

    ASSERT_EQ(hud.kinds(), (QStringList{"progress", "result"}));
    EXPECT_EQ(hud.calls[0].text, "Copying...");
    EXPECT_EQ(hud.calls[1].text, "Copied 1 video to Photos library");
    EXPECT_EQ(hud.calls[1].details,
              "Tap the 'View Photos Library' button to view, play and delete videos saved to the Photos library.\n");
    EXPECT_EQ(hud.calls[1].image, "Checkmark");
    EXPECT_EQ(hud.calls[1].hideAfter, 2.0);
    for (const HudCall& c : hud.calls) {
        EXPECT_TRUE(c.onGuiThread) << c.kind.toStdString();
        EXPECT_EQ(c.view, &view);
    }
    EXPECT_TRUE(QFile::exists(files[0]));
    const auto albums = library->fetchAlbumsWithTitle("Kaldrun");
    ASSERT_EQ(albums.size(), 1u);
    ASSERT_EQ(albums[0].assetIdentifiers.size(), 1);
    EXPECT_EQ(library->fetchAsset(albums[0].assetIdentifiers[0])->mediaType, MediaType::Video);
}

// Two albums share the title; assets go into the first one created, in the order given, and the
// second stays empty.
TEST_F(PhotosManagerFixture, MoveHandsTheFilesOverInOrderAndReusesTheFirstAlbumOfThatTitle) {
    QString first, second;
    ASSERT_TRUE(library->createAlbum("Kaldrun", &first).success);
    ASSERT_TRUE(library->createAlbum("Kaldrun", &second).success);
    const QStringList files = documents(3);
    QList<QByteArray> contents;
    for (const QString& f : files) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        contents << file.readAll();
    }
    auto m = manager(&view, "Kaldrun", files);
    m->setShouldMoveFile(true);
    auto outcome = run(std::move(m));
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->success);

    EXPECT_EQ(hud.calls.front().text, "Moving...");
    EXPECT_EQ(hud.calls.back().text, "Moved 3 videos to Photos library");
    for (const QString& f : files) EXPECT_FALSE(QFile::exists(f));
    EXPECT_EQ(library->fetchAlbums().size(), 2u);  // no third album
    const auto assets = library->fetchAssetsInAlbum(first);
    ASSERT_EQ(assets.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        QFile file(library->filePath(assets[i]));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), contents[i]);
    }
    EXPECT_TRUE(library->fetchAlbum(second)->assetIdentifiers.isEmpty());
}

// The unreadable second file fails the whole batch in both modes: the first file is not kept in
// the library, no asset is recorded, and the readable sources stay in Documents. The message
// details are the error description.
TEST_F(PhotosManagerFixture, FailureMidBatchLeavesNoFileAndCompletesOnceWithNo) {
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        hud.calls.clear();
        QStringList files = documents(3);
        QFile::remove(files[1]);  // the second of three cannot be read
        auto m = manager(&view, "Kaldrun", files);
        m->setShouldMoveFile(move);
        auto outcome = run(std::move(m));
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_FALSE(outcome->success);
        ASSERT_TRUE(outcome->error);
        EXPECT_EQ(outcome->error->code, MediaErrorCode::SourceUnreadable);

        EXPECT_TRUE(namesInLibrary().isEmpty()) << namesInLibrary().join(", ").toStdString();
        EXPECT_TRUE(library->fetchAssets().empty());
        EXPECT_TRUE(QFile::exists(files[0]));  // the recording stays in Documents
        EXPECT_TRUE(QFile::exists(files[2]));
        ASSERT_EQ(hud.kinds(), (QStringList{"progress", "message"}));
        EXPECT_EQ(hud.calls[1].text, move ? "Error! Video could not be moved." : "Error! Video could not be save.");
        EXPECT_EQ(hud.calls[1].details, outcome->error->description);
        EXPECT_EQ(hud.calls[1].button, "Ok");
    }
}

// A plain file stands where the library's parent folder should be, so the library cannot be
// created there and the transfer reports AccessDenied.
TEST_F(PhotosManagerFixture, RefusedAccessCompletesWithNoAndAnError) {
    const QString blocker = QDir(dir.path()).filePath("blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    library = std::make_unique<MediaStore>(QDir(blocker).filePath("Library"));
    const QStringList files = documents(2);

    // With a parent view the HUD tells the user; without one (the highlight
    // case) nothing is shown. Either way the caller hears back.
    for (QWidget* parent : {static_cast<QWidget*>(&view), static_cast<QWidget*>(nullptr)}) {
        // The HUD log is cleared for each pass because both passes reuse the same fixture HUD.
        hud.calls.clear();
        auto m = manager(parent, "Kaldrun Highlights", files);
        m->setShouldMoveFile(true);
        auto outcome = run(std::move(m));
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_FALSE(outcome->success);
        ASSERT_TRUE(outcome->error);
        EXPECT_EQ(outcome->error->code, MediaErrorCode::AccessDenied);
        for (const QString& f : files) EXPECT_TRUE(QFile::exists(f));
        if (!parent) {
            EXPECT_TRUE(hud.calls.empty());
            continue;
        }
        ASSERT_EQ(hud.kinds(), (QStringList{"progress", "message"}));
        EXPECT_EQ(hud.calls[1].text, "Access Denied to Photos Library!");
        EXPECT_EQ(hud.calls[1].details, "App requires Photos access\n(Settings / Privacy / Photos)");
        EXPECT_EQ(hud.calls[1].button, "Ok");
        hud.buttonAction();  // "Ok" closes the HUD
        EXPECT_EQ(hud.kinds().back(), "hide");
    }
}

// Authorization is granted first so that the failure comes from the index; a folder made at the
// index path keeps the index file from being written.
TEST_F(PhotosManagerFixture, AlbumThatCannotBeMadeCompletesWithNoAndTouchesNoFile) {
    // The index cannot be replaced, so the album cannot be recorded.
    ASSERT_EQ(library->requestAuthorization(), MediaAuthorizationStatus::Authorized);
    ASSERT_TRUE(QDir().mkpath(library->indexPath()));
    const QStringList files = documents(2);
    auto m = manager(&view, "New Album", files);
    m->setShouldMoveFile(true);
    auto outcome = run(std::move(m));
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->success);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->code, MediaErrorCode::IndexWriteFailed);
    for (const QString& f : files) EXPECT_TRUE(QFile::exists(f));
    EXPECT_TRUE(namesInLibrary().isEmpty());
    EXPECT_TRUE(library->fetchAlbums().empty());
    // The begin HUD does not spin on: it turns into the error.
    ASSERT_EQ(hud.kinds(), (QStringList{"progress", "message"}));
    EXPECT_EQ(hud.calls[1].text, "Error! Video could not be moved.");
}

TEST_F(PhotosManagerFixture, PathLikeTitlesMakeAlbumsNotFolders) {
    // Titles holding .. or / must stay album titles and never become paths: the root keeps only
    // Originals and index.json, nothing appears outside it, and every stored file has a library
    // file name.
    for (const QString title : {"../x", "a/b"}) {
        SCOPED_TRACE(title.toStdString());
        auto outcome = run(manager(nullptr, title, documents(1)));
        EXPECT_TRUE(outcome->success);
        const auto albums = library->fetchAlbumsWithTitle(title);
        ASSERT_EQ(albums.size(), 1u);
        EXPECT_EQ(albums[0].assetIdentifiers.size(), 1);
    }
    QStringList inRoot = QDir(library->rootDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    inRoot.sort();
    EXPECT_EQ(inRoot, (QStringList{"Originals", "index.json"}));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("x")));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("a")));
    for (const QString& name : namesInLibrary()) EXPECT_TRUE(MediaStoreNames::isLibraryFileName(name)) << name.toStdString();
}

// An empty album name still stores every asset, only without an album.
TEST_F(PhotosManagerFixture, NoAlbumNameMeansNoAlbum) {
    auto outcome = run(manager(&view, QString(), documents(2)));
    EXPECT_TRUE(outcome->success);
    EXPECT_EQ(library->fetchAssets().size(), 2u);
    EXPECT_TRUE(library->fetchAlbums().empty());
}

// Custom texts replace the begin, final and details texts; with none set, the count picks the
// singular or plural final text.
TEST_F(PhotosManagerFixture, ResultTextsFollowTheCountAndTheCustomTexts) {
    struct Case {
        int files;
        QString beginText, finalText, detailsText;
        QString expectedBegin, expectedFinal, expectedDetails;
    };
    const QString standardDetails =
        "Tap the 'View Photos Library' button to view, play and delete videos saved to the Photos library.\n";
    const Case cases[] = {
        {0, {}, {}, {}, "Copying...", "Copied 1 video to Photos library", standardDetails},  // fewer than two: singular
        {2, {}, {}, {}, "Copying...", "Copied 2 videos to Photos library", standardDetails},
        {1, "Saving...", "Recording Saved", "In the album", "Saving...", "Recording Saved", "In the album"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        hud.calls.clear();
        auto m = manager(&view, "Kaldrun", documents(c.files));
        m->setCustomBeginText(c.beginText);
        m->setCustomFinalText(c.finalText);
        m->setCustomDetailsText(c.detailsText);
        auto outcome = run(std::move(m));
        EXPECT_TRUE(outcome->success);
        ASSERT_EQ(hud.kinds(), (QStringList{"progress", "result"}));
        EXPECT_EQ(hud.calls[0].text, c.expectedBegin);
        EXPECT_EQ(hud.calls[1].text, c.expectedFinal);
        EXPECT_EQ(hud.calls[1].details, c.expectedDetails);
    }
}

// Turning both HUD flags off silences a successful run entirely.
TEST_F(PhotosManagerFixture, HudsOffShowNothingAndCustomTextsDoNotReachErrors) {
    // The recording-control and highlight set-up: no begin or end HUD.
    auto quiet = manager(&view, "Kaldrun", documents(1));
    quiet->setDisplayBeginHud(false);
    quiet->setDisplayEndHud(false);
    EXPECT_TRUE(run(std::move(quiet))->success);
    EXPECT_TRUE(hud.calls.empty());

    // An error is still shown as a message with the begin HUD off, and the custom final text does
    // not replace the error text.
    QStringList files = documents(1);
    QFile::remove(files[0]);
    auto failing = manager(&view, "Kaldrun", files);
    failing->setDisplayBeginHud(false);
    failing->setCustomFinalText("Recording Saved");
    EXPECT_FALSE(run(std::move(failing))->success);
    ASSERT_EQ(hud.kinds(), QStringList{"message"});  // goes to the caller's own HUD, if it has one
    EXPECT_EQ(hud.calls[0].text, "Error! Video could not be save.");
}

TEST_F(PhotosManagerFixture, RecordingAlbumComesFromSettings) {
    MemorySecretStore secrets;
    UserDefaults defaults(QDir(dir.path()).filePath("defaults.json"));
    // Both probes return false; the album name is read from the fresh Settings.
    Settings settings(defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }});
    auto m = manager(&view, settings.libraryAlbumName(), documents(1));
    m->setShouldMoveFile(true);
    EXPECT_TRUE(run(std::move(m))->success);
    EXPECT_EQ(library->fetchAlbumsWithTitle("Kaldrun").size(), 1u);
}

// Through TQAlertTransferHud, progress becomes an activity indicator, which is closed before a
// result becomes a toast or an error becomes an alert.
TEST_F(PhotosManagerFixture, OverAlertsTheHudIsTheActivityIndicatorThenAnAlertOrAToast) {
    RecordingAlertPresenter alerts;
    TQAlert::setPresenter(&alerts);
    TQAlertTransferHud alertHud;
    using Call = RecordingAlertPresenter::Call;

    EXPECT_TRUE(run(manager(&view, "Kaldrun", documents(3), &alertHud))->success);
    EXPECT_EQ(alerts.calls(), (std::vector<Call>{Call::ShowActivity, Call::CloseActivity, Call::Toast}));
    EXPECT_EQ(alerts.activityTexts(), QStringList{"Copying..."});
    ASSERT_EQ(alerts.toasts().size(), 1u);
    EXPECT_EQ(alerts.toasts()[0].title, "Copied 3 videos to Photos library");
    EXPECT_EQ(alerts.toasts()[0].duration, 2.0);
    // After the toast no HUD remains tied to the view.
    EXPECT_FALSE(alertHud.carriesHud(&view));

    // Nothing is shown for a view without a HUD: the highlight set-up.
    alerts.clear();
    EXPECT_TRUE(run(manager(nullptr, "Kaldrun", documents(1), &alertHud))->success);
    EXPECT_TRUE(alerts.calls().empty());

    alerts.clear();
    const QString blocker = QDir(dir.path()).filePath("blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The same blocked library path as the access test yields an alert instead of a toast.
    library = std::make_unique<MediaStore>(QDir(blocker).filePath("Library"));
    EXPECT_FALSE(run(manager(&view, "Kaldrun", documents(1), &alertHud))->success);
    EXPECT_EQ(alerts.calls(), (std::vector<Call>{Call::ShowActivity, Call::CloseActivity, Call::Alert}));
    EXPECT_EQ(alerts.openActivityCount(), 0);
    ASSERT_EQ(alerts.alertCount(), 1);
    EXPECT_EQ(alerts.alert(0).title, "Access Denied to Photos Library!");
    EXPECT_EQ(alerts.alert(0).message, "App requires Photos access\n(Settings / Privacy / Photos)");
    EXPECT_EQ(alerts.buttonTitles(0), QStringList{"Ok"});
    EXPECT_TRUE(alerts.press(0, "Ok"));
    EXPECT_EQ(alerts.calls().size(), 3u);  // the indicator is already gone: nothing else closes
    // alerts is a local, so the presenter is reset to keep it from pointing at a destroyed object
    // after the test.
    TQAlert::setPresenter(nullptr);
}
