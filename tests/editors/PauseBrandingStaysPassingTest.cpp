// A branding image with "Show Branding" off and "Show on Pause" on, during a
// paused recording of a live stream that is saved to disk: the pause shows it
// for a while. The board editor and the branding editor, opened before or after
// the pause, show and write only what is stored: the pause's branding is never
// written as the user's, whatever the editors change and however they and the
// pause end; after the pause nothing of it is drawn. The pause goes through the
// camera screen's real controls to the real board and its store.
#include "PausedBrandingScreen.h"
#include "app/SettingsSnapshot.h"

#include <QCheckBox>

namespace {

enum class Opened { BeforeThePause, DuringThePause };
// The branding editor's Done is the board editor's too.
enum class Closing {
    BrandingDone,
    BrandingClosedThenDone,
    BrandingClosedThenCancel,
    CancelWithBrandingOpen,
    QuitWithBothOpen
};
enum class Ending { Resume, RemoteResume, Stop, LiveStop, Failure, StreamLostThenResume, Quit };

struct PauseBrandingCase {
    std::string name;
    int slot;
    Opened opened;
    bool opacityChanged;  // "50" typed as the branding editor's opacity
    Closing closing;
    Ending ending;
    bool separateButtons = false;  // the stream and the recording each on a button of its own
};
void PrintTo(const PauseBrandingCase& c, std::ostream* out) { *out << c.name; }

std::vector<PauseBrandingCase> pauseBrandingCases() {
    const std::pair<Opened, const char*> openings[] = {{Opened::BeforeThePause, "OpenedBefore"},
                                                       {Opened::DuringThePause, "OpenedDuring"}};
    const std::pair<Closing, const char*> closings[] = {{Closing::BrandingDone, "BrandingDone"},
                                                        {Closing::BrandingClosedThenDone, "BrandingClosedThenDone"},
                                                        {Closing::BrandingClosedThenCancel, "BrandingClosedThenCancel"},
                                                        {Closing::CancelWithBrandingOpen, "CancelWithBrandingOpen"}};
    const std::pair<Ending, const char*> endings[] = {
        {Ending::Resume, "Resume"}, {Ending::Stop, "Stop"}, {Ending::Quit, "Quit"}};
    const std::pair<Ending, const char*> otherEndings[] = {{Ending::RemoteResume, "RemoteResume"},
                                                           {Ending::LiveStop, "LiveStop"},
                                                           {Ending::Failure, "Failure"},
                                                           {Ending::StreamLostThenResume, "StreamLostThenResume"}};
    std::vector<PauseBrandingCase> cases;
    for (const int slot : {1, 2})
        for (const auto& [opened, openedName] : openings)
            for (const bool changed : {true, false}) {
                const std::string start =
                    "Branding" + std::to_string(slot) + "_" + openedName + (changed ? "_Opacity_" : "_Untouched_");
                for (const auto& [closing, closingName] : closings)
                    for (const auto& [ending, endingName] : endings)
                        cases.push_back(
                            {start + closingName + "_" + endingName, slot, opened, changed, closing, ending});
                for (const auto& [ending, endingName] : otherEndings)
                    cases.push_back(
                        {start + "BrandingDone_" + endingName, slot, opened, changed, Closing::BrandingDone, ending});
                for (const auto& [ending, endingName] : endings)
                    cases.push_back({start + "BrandingDone_" + endingName + "_SeparateButtons", slot, opened, changed,
                                     Closing::BrandingDone, ending, true});
                cases.push_back(
                    {start + "QuitWithBothOpen", slot, opened, changed, Closing::QuitWithBothOpen, Ending::Quit});
            }
    return cases;
}

struct PauseBrandingStaysPassing : PausedBrandingScreen, ::testing::WithParamInterface<PauseBrandingCase> {};

TEST_P(PauseBrandingStaysPassing, ThePausesBrandingIsNeverWrittenNorShownAsStored) {
    const PauseBrandingCase& c = GetParam();
    brandingSlot = c.slot;
    ASSERT_NO_FATAL_FAILURE(streamAndRecord(c.separateButtons));
    QPointer<BrandingWidget> branding;
    if (c.opened == Opened::BeforeThePause) branding = openEditors();

    pressRecord();
    ASSERT_EQ(session->status, TQMovieWriterStatus::Paused);
    EXPECT_FALSE(brandingView().isHidden()) << "the pause shows the branding, as its switch asks";
    EXPECT_NEAR(drawnOpacity(), kStoredOpacity, 0.01);
    if (c.opened == Opened::DuringThePause) branding = openEditors();
    ASSERT_TRUE(branding);
    EditScoreboardWidget* editor = host.editor();
    ASSERT_TRUE(editor);

    // Both editors show what is stored, one way.
    EXPECT_FALSE(branding->findChild<QCheckBox*>(QStringLiteral("shown"))->isChecked());
    EXPECT_TRUE(branding->findChild<QCheckBox*>(QStringLiteral("onPause"))->isChecked());
    EXPECT_EQ(rowSays(*editor), "Hidden") << "the board editor's row says what the branding editor's box says";
    EXPECT_FALSE(stored(sb).isShown()) << "the record the editors follow is the user's";

    if (c.opacityChanged) {
        auto* opacity = branding->findChild<QLineEdit*>(QStringLiteral("opacity"));
        opacity->selectAll();
        QTest::keyClicks(opacity, QStringLiteral("50"));
        QTest::keyClick(opacity, Qt::Key_Return);
    }
    switch (c.closing) {
    case Closing::BrandingDone:
        QTest::mouseClick(branding->findChild<QPushButton*>(QStringLiteral("done")), Qt::LeftButton);
        break;
    case Closing::BrandingClosedThenDone:
    case Closing::BrandingClosedThenCancel: {
        branding->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(rowSays(*editor), "Hidden") << "the row after the branding editor's end";
        const bool cancel = c.closing == Closing::BrandingClosedThenCancel;
        QTest::mouseClick(button(*editor, cancel ? QStringLiteral("Cancel") : QStringLiteral("Done")), Qt::LeftButton);
        break;
    }
    case Closing::CancelWithBrandingOpen:
        QTest::mouseClick(button(*editor, QStringLiteral("Cancel")), Qt::LeftButton);
        break;
    case Closing::QuitWithBothOpen: host.closeForQuit(); break;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(host.editor(), nullptr) << "the editors have closed";
    EXPECT_FALSE(branding) << "the branding editor too";
    const bool written =
        c.opacityChanged && (c.closing == Closing::BrandingDone || c.closing == Closing::BrandingClosedThenDone ||
                             c.closing == Closing::QuitWithBothOpen);  // a quit keeps the editors' work
    const double opacity = written ? 0.5 : kStoredOpacity;
    EXPECT_FALSE(stored(sb).isShown());
    EXPECT_DOUBLE_EQ(stored(sb).opacity(), opacity);
    EXPECT_FALSE(brandingView().isHidden()) << "the pause goes on showing it";
    EXPECT_NEAR(drawnOpacity(), opacity, 0.01) << "drawn as the editors left it";

    switch (c.ending) {
    case Ending::Resume:
        pressRecord();
        ASSERT_EQ(session->status, TQMovieWriterStatus::Recording);
        break;
    case Ending::RemoteResume:
        controller->remoteCommands().vardloCentralTextFromRemote(QStringLiteral("5:0"));
        scheduler.advance(0.5);
        ASSERT_EQ(session->status, TQMovieWriterStatus::Recording);
        break;
    case Ending::Stop: controller->stopRecord(); break;
    case Ending::LiveStop: controller->liveStopAction(); break;
    case Ending::StreamLostThenResume:
        liveState(TQLiveStreamState::Reconnecting);
        pressRecord();
        ASSERT_EQ(session->status, TQMovieWriterStatus::Recording);
        break;
    case Ending::Failure: controller->movieRecordingFailedWithError(QStringLiteral("The disk failed.")); break;
    case Ending::Quit: break;  // the program ends in the pause
    }
    QCoreApplication::processEvents();
    if (c.ending != Ending::Quit) {
        EXPECT_TRUE(brandingView().isHidden()) << "the pause's branding ends with the pause";
        EXPECT_EQ(drawnOpacity(), 0.0);
        EXPECT_FALSE(sb.brandingIsDrawn(c.slot));
    }

    SBStorage restarted(defaults, settings);
    EXPECT_FALSE(stored(restarted).isShown()) << "after a restart";
    EXPECT_TRUE(stored(restarted).showOnPause());
    EXPECT_DOUBLE_EQ(stored(restarted).opacity(), opacity);
    EXPECT_FALSE(restarted.brandingIsDrawn(c.slot)) << "a new start draws no branding over the picture";
}

INSTANTIATE_TEST_SUITE_P(EveryImageOrderAndEnd, PauseBrandingStaysPassing, ::testing::ValuesIn(pauseBrandingCases()),
                         [](const ::testing::TestParamInfo<PauseBrandingCase>& info) { return info.param.name; });

// The settings' "branding on pause" changed during the pause stores that switch of
// both records, never the pause's branding as shown.
TEST_F(PausedBrandingScreen, BrandingOnPauseChangedInTheSettingsDuringThePauseStoresNoShownBranding) {
    ASSERT_NO_FATAL_FAILURE(streamAndRecord());
    pressRecord();
    ASSERT_EQ(session->status, TQMovieWriterStatus::Paused);
    ASSERT_TRUE(sb.brandingIsDrawn(1));

    const SettingsSnapshot before = SettingsSnapshot::of(settings);
    settings.setShowBrandingOnPause(3);
    controller->applyClosedSettings(before, false);
    EXPECT_TRUE(sb.brandingIsDrawn(1)) << "the pause shows both now";
    EXPECT_TRUE(sb.brandingIsDrawn(2));
    const auto onPauseOnlyStored = [](const SBStorage& store, const char* which) {
        SCOPED_TRACE(which);
        EXPECT_TRUE(store.brandingOne().showOnPause());
        EXPECT_TRUE(store.brandingTwo().showOnPause());
        EXPECT_FALSE(store.brandingOne().isShown());
        EXPECT_FALSE(store.brandingTwo().isShown());
    };
    onPauseOnlyStored(sb, "now");
    onPauseOnlyStored(SBStorage(defaults, settings), "after a restart");

    pressRecord();
    ASSERT_EQ(session->status, TQMovieWriterStatus::Recording);
    EXPECT_FALSE(sb.brandingIsDrawn(1));
    EXPECT_FALSE(sb.brandingIsDrawn(2));
    EXPECT_EQ(drawnOpacity(), 0.0);
}

// Streaming without saving to disk, the record button shows the pause's branding
// and hides it again: shown for a while, as a pause does.
TEST_F(PausedBrandingScreen, TheStreamOnlyRecordButtonsBrandingIsNeverWrittenAsStored) {
    ASSERT_NO_FATAL_FAILURE(launchStreaming(false, false, false));
    ASSERT_EQ(controller->startResumeButton().image, "Sidebar-BrandingShow");
    pressRecord();
    EXPECT_NEAR(drawnOpacity(), kStoredOpacity, 0.01) << "the button shows it";

    QPointer<BrandingWidget> branding = openEditors();
    ASSERT_TRUE(branding);
    EXPECT_FALSE(branding->findChild<QCheckBox*>(QStringLiteral("shown"))->isChecked());
    EXPECT_EQ(rowSays(*host.editor()), "Hidden");
    newOpacityAndDone(*branding);
    ASSERT_EQ(host.editor(), nullptr);
    EXPECT_NEAR(drawnOpacity(), 0.5, 0.01);

    pressRecord();
    EXPECT_EQ(drawnOpacity(), 0.0) << "the button hides it again";
    const SBStorage restarted(defaults, settings);
    EXPECT_FALSE(restarted.brandingOne().isShown());
    EXPECT_DOUBLE_EQ(restarted.brandingOne().opacity(), 0.5);
}

// With separate buttons a stream coming up hides a stored branding image that shows
// on pause: hidden for a while, so an editor's change keeps it stored shown.
TEST_F(PausedBrandingScreen, AStreamHidingAStoredImageLeavesItStoredShown) {
    ASSERT_NO_FATAL_FAILURE(launchStreaming(true, true, true));
    EXPECT_EQ(drawnOpacity(), 0.0) << "the stream hides it until a pause";

    QPointer<BrandingWidget> branding = openEditors();
    ASSERT_TRUE(branding);
    EXPECT_EQ(rowSays(*host.editor()), "Shown") << "the row says what is stored";
    newOpacityAndDone(*branding);
    ASSERT_EQ(host.editor(), nullptr);
    EXPECT_EQ(drawnOpacity(), 0.0) << "still hidden while the stream goes on";
    EXPECT_TRUE(sb.brandingOne().isShown());

    const SBStorage restarted(defaults, settings);
    EXPECT_TRUE(restarted.brandingOne().isShown()) << "after a restart";
    EXPECT_DOUBLE_EQ(restarted.brandingOne().opacity(), 0.5);
    EXPECT_TRUE(restarted.brandingIsDrawn(1)) << "a new start draws it, as stored";
}

// The board's branding gesture turns over what is drawn: during the pause it hides
// the pause's branding, and the record stays as stored.
TEST_F(PausedBrandingScreen, TheBrandingGestureDuringThePauseHidesWhatThePauseShows) {
    ASSERT_NO_FATAL_FAILURE(streamAndRecord());
    pressRecord();
    ASSERT_NEAR(drawnOpacity(), kStoredOpacity, 0.01);
    session->calls.clear();
    controller->handleGestureOption(int(GestureOption::GestureOptionBrandingAdOne));
    ASSERT_EQ(session->calls, QStringList{"branding1 hidden 1"});
    board->setBrandingOneHidden(true);  // as the camera's session hands it to its board
    EXPECT_EQ(drawnOpacity(), 0.0);
    EXPECT_FALSE(sb.brandingOne().isShown());
    EXPECT_FALSE(SBStorage(defaults, settings).brandingOne().isShown());
}

}  // namespace
