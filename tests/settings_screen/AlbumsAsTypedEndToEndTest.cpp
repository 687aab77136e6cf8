// The Album and the Highlights Album typed into the Settings window, the
// cursor still in the field, while a recording with a highlight runs: what
// the program does next (Ctrl+Q typed in that field, the camera window's
// close, the session's end, the remote's stop) saves the recording and its clip
// under the names as typed. An emptied album names none: what it would hold
// is kept in the library outside every album, and no album without a name
// appears. The camera screen is the real one over the real capture fed by the
// test pattern, its delays on the manual clock; the quit is the program's
// quit path; the movies are found in the real media library and decoded.
#include "main_screen/FedCameraScreen.h"
#include "main_screen/FreshSingletons.h"

#include "app/AppDelegate.h"
#include "main_screen/ApplicationQuit.h"
#include "main_screen/MainWindow.h"
#include "main_screen/RemoteCommandHandler.h"
#include "platform/MediaStore.h"
#include "platform/QuitWatchdog.h"
#include "settings_screen/SettingsDialog.h"
#include "settings_screen/SettingsHost.h"
#include "support/FakeLifeCycle.h"
#include "support/MovieReader.h"
#include "support/QStringPrinter.h"

#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QWindow>

namespace {
// Named apart from the other tables compiled beside it.
namespace astyped {
constexpr int kSecond = 30;  // pictures of the test pattern

enum class Field { Album, HighlightsAlbum };
enum class Next { CtrlQInTheField, CameraWindowClose, SessionEnd, RemoteStop };

struct Row {
    const char* name;
    Field field;
    const char* typed;  // over the whole field; empty: the field emptied
    Next next;
};
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// Fresh singletons first: the screen and its windows go before them.
struct AlbumsAsTyped : ::testing::TestWithParam<Row>, FreshSingletons, FedCameraScreen {
    QString album, clipsAlbum;  // as stored before the typing
    QSet<QString> assetsAtLaunch;
    FakeBackgroundTasks tasks{clock};
    FakeIdle idle;
    AppDelegate delegate{Settings::getInstance().defaults(), scheduler, tasks, idle};
    QuitWatchdog watchdog{[](int) {}};
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<ApplicationQuit> quitPath;
    std::unique_ptr<SettingsHost> host;
    bool programLeft = false;

    AlbumsAsTyped() : FedCameraScreen(TestPatternFeed::Pictures::IndexOnly) { feedWhileWaiting = true; }
    ~AlbumsAsTyped() override {
        host.reset();
        quitPath.reset();
        // The view is the fixture's: the camera window gives it back.
        if (window) window->takeCentralWidget();
    }

    UserDefaults& defaults() { return Settings::getInstance().defaults(); }
    MediaStore& library() { return MediaStore::sharedLibrary(); }

    // The camera window, its quit path and its Settings, wired as the program wires them.
    void launch() {
        album = QStringLiteral("Before %1").arg(QString::fromLatin1(GetParam().name));
        clipsAlbum = album + " Clips";
        UserDefaults& d = defaults();
        storeQuietRecording(d, clipsAlbum);
        d.setString("SettingsAlbumName", album);
        d.setInteger("SettingsHighlightsModeKey", int64_t(HighlightsMode::SaveAfter));
        d.setBool("SettingsPromptForDurationIsOnKey", false);
        for (const MediaAsset& asset : library().fetchAssets()) assetsAtLaunch << asset.identifier;
        Settings::getInstance().setPreferences();
        openScreen();
        ASSERT_FALSE(HasFatalFailure());
        window = std::make_unique<MainWindow>();
        window->setRootViewController(view.get());
        window->show();
        QApplication::setActiveWindow(window.get());
        quitPath = std::make_unique<ApplicationQuit>(delegate, *window, watchdog, [this](int) { programLeft = true; });
        window->setCloseHandler([this] {
            screen->quitChosenByUser();
            quitPath->quit();
        });
        delegate.setMainViewController(screen.get());
        host = std::make_unique<SettingsHost>(*screen, Settings::getInstance(), SecretStore::shared(),
                                              SBStorage::getInstance(), CameraSettingsDelegate::Screen{});
        QObject::connect(quitPath.get(), &ApplicationQuit::leaving, host.get(), &SettingsHost::closeForQuit);
    }

    // R, a second, a highlight of a second from the remote, another second.
    void recordWithAHighlight() {
        QTest::keyClick(view.get(), Qt::Key_R);
        ASSERT_TRUE(waitFor([&] { return screen->videoRecordingIsActive() && capture->movieWriterIsSet(); }));
        ASSERT_TRUE(play(kSecond));
        screen->remoteCommands().vardloCentralTextFromRemote(QStringLiteral("28:1"));
        ASSERT_TRUE(play(kSecond));
    }

    // Opens the Settings and types over the row's field, the cursor left in it.
    QLineEdit* typeIntoTheField() {
        host->show(view.get());
        QApplication::setActiveWindow(host->dialog());
        QCoreApplication::processEvents();
        const char* key = GetParam().field == Field::Album ? "SettingsAlbumName" : "SettingsHighlightsAlbumName";
        auto* field = host->dialog()->page()->findChild<QLineEdit*>(QString::fromLatin1(key));
        if (!field) return nullptr;
        field->setFocus();
        field->selectAll();
        const QString typed = QString::fromUtf8(GetParam().typed);
        if (typed.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
        for (const QChar c : typed) {
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
            QCoreApplication::processEvents();
        }
        return field;
    }

    void actNext(QLineEdit* field) {
        switch (GetParam().next) {
        case Next::CtrlQInTheField: QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier); break;
        case Next::CameraWindowClose: window->windowHandle()->close(); break;
        case Next::SessionEnd: quitPath->quit(); break;  // logind's end of the session, SIGTERM
        case Next::RemoteStop: screen->remoteCommands().vardloCentralTextFromRemote(QStringLiteral("5:1")); break;
        }
        if (GetParam().next == Next::RemoteStop) {
            ASSERT_TRUE(waitFor([&] {
                return !screen->isRecordingOrStreaming() && !screen->liveSession().isSaving() &&
                       capture->readyToResumeRecording();
            }));
        } else {
            ASSERT_TRUE(waitFor([&] { return programLeft; })) << "the quit did not end the program";
        }
    }

    std::vector<QString> moviesIn(const QString& title) {
        std::vector<QString> paths;
        for (const MediaAlbum& a : library().fetchAlbumsWithTitle(title))
            for (const MediaAsset& asset : library().fetchAssetsInAlbum(a.identifier)) paths.push_back(library().filePath(asset));
        return paths;
    }
    // Movies saved since the launch that no album holds.
    std::vector<QString> moviesOutsideAlbums() {
        QSet<QString> inAlbums;
        for (const MediaAlbum& a : library().fetchAlbums())
            for (const QString& id : a.assetIdentifiers) inAlbums << id;
        std::vector<QString> paths;
        for (const MediaAsset& asset : library().fetchAssets())
            if (!assetsAtLaunch.contains(asset.identifier) && !inAlbums.contains(asset.identifier))
                paths.push_back(library().filePath(asset));
        return paths;
    }
    // Where the row's field sends what it names: the album typed, or none.
    std::vector<QString> moviesOfTheTypedName() {
        const QString typed = QString::fromUtf8(GetParam().typed);
        return typed.trimmed().isEmpty() ? moviesOutsideAlbums() : moviesIn(typed);
    }
    static size_t pictures(const QString& path) { return MovieReader::read(path, true).pictures.size(); }
};
}  // namespace astyped
using AlbumsAsTyped = astyped::AlbumsAsTyped;
using astyped::Field;
using astyped::Next;
}  // namespace

TEST_P(AlbumsAsTyped, WhatActsNextSavesUnderTheNamesAsTyped) {
    const astyped::Row& row = GetParam();
    launch();
    ASSERT_FALSE(HasFatalFailure());
    recordWithAHighlight();
    ASSERT_FALSE(HasFatalFailure());
    QLineEdit* field = typeIntoTheField();
    ASSERT_TRUE(field);
    ASSERT_EQ(QApplication::focusWidget(), field) << "the cursor is in the field";

    actNext(field);
    ASSERT_FALSE(HasFatalFailure());

    for (const MediaAlbum& a : library().fetchAlbums())
        EXPECT_FALSE(a.title.trimmed().isEmpty()) << "an album without a name, holding " << a.assetIdentifiers.size();
    const std::vector<QString> typedName = moviesOfTheTypedName();
    const std::vector<QString> untouched = row.field == Field::Album ? moviesIn(clipsAlbum) : moviesIn(album);
    ASSERT_EQ(typedName.size(), 1u) << "the " << (row.field == Field::Album ? "recording" : "clip")
                                    << " under the name as typed";
    ASSERT_EQ(untouched.size(), 1u);
    const QString movie = row.field == Field::Album ? typedName[0] : untouched[0];
    const QString clip = row.field == Field::Album ? untouched[0] : typedName[0];
    EXPECT_GT(pictures(movie), size_t(astyped::kSecond));
    EXPECT_GT(pictures(clip), size_t(astyped::kSecond / 2));
    EXPECT_TRUE(moviesIn(row.field == Field::Album ? album : clipsAlbum).empty()) << "nothing under the old name";
    if (row.next != Next::RemoteStop) {
        EXPECT_FALSE(host->dialog()->isVisible());
    }
}

const astyped::Row kRows[] = {
    {"AlbumThenCtrlQ", Field::Album, "Typed Before Ctrl+Q", Next::CtrlQInTheField},
    {"AlbumThenTheCameraWindowCloses", Field::Album, "Typed Before The Close", Next::CameraWindowClose},
    {"HighlightsAlbumThenCtrlQ", Field::HighlightsAlbum, "Clips Typed Before Ctrl+Q", Next::CtrlQInTheField},
    {"HighlightsAlbumThenTheSessionEnds", Field::HighlightsAlbum, "Clips Typed Before The End", Next::SessionEnd},
    {"AlbumEmptiedThenCtrlQ", Field::Album, "", Next::CtrlQInTheField},
    {"AlbumOfSpacesThenTheRemoteStops", Field::Album, "   ", Next::RemoteStop},
    {"HighlightsAlbumEmptiedThenTheRemoteStops", Field::HighlightsAlbum, "", Next::RemoteStop},
};
INSTANTIATE_TEST_SUITE_P(Rows, AlbumsAsTyped, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<astyped::Row>& info) { return std::string(info.param.name); });
