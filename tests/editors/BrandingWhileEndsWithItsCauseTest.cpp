// A branding image shown or hidden for a while ends with its cause, however the
// cause ends: after it the board draws the stored record (the overlay a recording,
// a stream and a photo take), no passing state is left, and the record is as the
// user stored it, also after a restart. The causes: a paused recording of a live
// stream showing an image that shows on pause (with "Show Branding" ticked in the
// branding editor during the pause), a stream hiding a stored image that shows on
// pause (on its own, and with a pause shown over it), and the streaming-only record
// button showing it. "Branding on Pause" changed during a pause ends or starts the
// pause's branding as the new setting says. The pause goes through the camera
// screen's real controls to the real board and its store.
#include "PausedBrandingScreen.h"
#include "app/SettingsSnapshot.h"

#include <QCheckBox>

namespace branding_while {

// Each value names how image one came to be shown or hidden for a while. The test derives the
// stored "Show Branding" from it: only StreamHidesStored and PauseOverTheStreamsHide start with
// image one stored shown.
enum class While { ShowBrandingTickedInThePause, StreamHidesStored, PauseOverTheStreamsHide, StreamOnlyButtonShows };
// The test passes this to launchStreaming. Combined and Separate both pass true as its second
// argument, and only Separate passes true as its third.
enum class Mode { Combined, Separate, StreamOnly };
// end() handles every value. The second test accepts only Resume, StopButton, LiveStop and
// RecordingFailure, and fails on the others.
enum class End {
    Resume,
    RemoteResume,
    StopButton,
    LiveStop,
    StreamStopped,
    StreamFailed,
    StreamLostThenResume,
    RecordingFailure
};

// The name becomes the generated test's name through the instantiation lambda, so each name must
// be unique and hold only letters, digits and underscores.
struct WhileCase {
    const char* name;
    While state;
    Mode mode;
    End end;
};
// googletest calls this to print the parameter in failure messages, instead of dumping its bytes.
void PrintTo(const WhileCase& c, std::ostream* out) { *out << c.name; }

// The table holds 20 hand-picked pairs, not every combination. For example, no case uses
// Mode::StreamOnly with ShowBrandingTickedInThePause.
const WhileCase kWhileCases[] = {
    {"ShowBrandingTicked_Resume", While::ShowBrandingTickedInThePause, Mode::Combined, End::Resume},
    {"ShowBrandingTicked_RemoteResume", While::ShowBrandingTickedInThePause, Mode::Combined, End::RemoteResume},
    {"ShowBrandingTicked_Stop", While::ShowBrandingTickedInThePause, Mode::Combined, End::StopButton},
    {"ShowBrandingTicked_LiveStop", While::ShowBrandingTickedInThePause, Mode::Combined, End::LiveStop},
    {"ShowBrandingTicked_StreamStopped", While::ShowBrandingTickedInThePause, Mode::Combined, End::StreamStopped},
    {"ShowBrandingTicked_StreamLostThenResume", While::ShowBrandingTickedInThePause, Mode::Combined,
     End::StreamLostThenResume},
    {"ShowBrandingTicked_RecordingFailure", While::ShowBrandingTickedInThePause, Mode::Combined,
     End::RecordingFailure},
    {"ShowBrandingTicked_Resume_SeparateButtons", While::ShowBrandingTickedInThePause, Mode::Separate, End::Resume},
    {"ShowBrandingTicked_Stop_SeparateButtons", While::ShowBrandingTickedInThePause, Mode::Separate,
     End::StopButton},
    {"StreamHidesStored_StreamStopped_StreamOnly", While::StreamHidesStored, Mode::StreamOnly, End::StreamStopped},
    {"StreamHidesStored_StreamFailed_StreamOnly", While::StreamHidesStored, Mode::StreamOnly, End::StreamFailed},
    {"StreamHidesStored_StopButton_StreamOnly", While::StreamHidesStored, Mode::StreamOnly, End::StopButton},
    {"StreamHidesStored_StreamStopped_SeparateButtons", While::StreamHidesStored, Mode::Separate,
     End::StreamStopped},
    {"StreamHidesStored_StreamFailed_SeparateButtons", While::StreamHidesStored, Mode::Separate, End::StreamFailed},
    {"StreamHidesStored_LiveStop_SeparateButtons", While::StreamHidesStored, Mode::Separate, End::LiveStop},
    {"PauseOverTheStreamsHide_StreamStopped", While::PauseOverTheStreamsHide, Mode::Separate, End::StreamStopped},
    {"PauseOverTheStreamsHide_LiveStop", While::PauseOverTheStreamsHide, Mode::Separate, End::LiveStop},
    {"StreamOnlyButtonShows_StreamStopped", While::StreamOnlyButtonShows, Mode::StreamOnly, End::StreamStopped},
    {"StreamOnlyButtonShows_StreamFailed", While::StreamOnlyButtonShows, Mode::StreamOnly, End::StreamFailed},
    {"StreamOnlyButtonShows_StopButton", While::StreamOnlyButtonShows, Mode::StreamOnly, End::StopButton},
};

struct BrandingWhileEndsWithItsCause : PausedBrandingScreen, ::testing::WithParamInterface<WhileCase> {
    // The branding editor of the image: "Show Branding" ticked, then Done.
    void tickShowBranding() {
        // Image one is stored hidden here, so the editor's box must open unticked. Ticking it
        // writes "Show Branding" to the record during the pause.
        QPointer<BrandingWidget> branding = openEditors();
        ASSERT_TRUE(branding);
        auto* shown = branding->findChild<QCheckBox*>(QStringLiteral("shown"));
        ASSERT_FALSE(shown->isChecked());
        shown->click();
        QTest::mouseClick(branding->findChild<QPushButton*>(QStringLiteral("done")), Qt::LeftButton);
        // This runs the posted events, so the editors' close has finished before host.editor() is
        // checked.
        QCoreApplication::processEvents();
        ASSERT_EQ(host.editor(), nullptr);
    }

    // ASSERTs here return only from this helper. The test wraps the call in
    // ASSERT_NO_FATAL_FAILURE so that a failure also stops the test.
    void end(End how) {
        switch (how) {
        case End::Resume:
            pressRecord();
            ASSERT_EQ(session->status, TQMovieWriterStatus::Recording);
            break;
        case End::RemoteResume:
            // The remote's text goes through the screen's real remote commands. The manual
            // scheduler is then advanced by 0.5 so the work it queued runs before the status is
            // read.
            controller->remoteCommands().vardloCentralTextFromRemote(QStringLiteral("5:0"));
            scheduler.advance(0.5);
            ASSERT_EQ(session->status, TQMovieWriterStatus::Recording);
            break;
        case End::StopButton:
            controller->stopRecord();
            // The stream is reported stopped only when stopRecord made the session count a stop.
            if (session->stops > 0) liveState(TQLiveStreamState::Stopped);
            break;
        case End::LiveStop:
            controller->liveStopAction();
            liveState(TQLiveStreamState::Stopped);
            break;
        case End::StreamStopped: liveState(TQLiveStreamState::Stopped); break;
        case End::StreamFailed: liveState(TQLiveStreamState::Failed); break;
        case End::StreamLostThenResume:
            // A lost stream reconnects, and the record button then resumes the paused recording.
            // The stream's loss alone must not end the pause's branding.
            liveState(TQLiveStreamState::Reconnecting);
            pressRecord();
            ASSERT_EQ(session->status, TQMovieWriterStatus::Recording);
            break;
        case End::RecordingFailure: controller->movieRecordingFailedWithError(QStringLiteral("The disk failed.")); break;
        }
        QCoreApplication::processEvents();
    }
};

TEST_P(BrandingWhileEndsWithItsCause, TheRecordIsDrawnOnceTheCauseEnds) {
    const WhileCase& c = GetParam();
    // For example, StreamHidesStored starts with image one stored shown, while
    // ShowBrandingTickedInThePause and StreamOnlyButtonShows start with it stored hidden.
    const bool storedShown = c.state == While::StreamHidesStored || c.state == While::PauseOverTheStreamsHide;
    const bool separate = c.mode == Mode::Separate;
    ASSERT_NO_FATAL_FAILURE(launchStreaming(storedShown, c.mode != Mode::StreamOnly, separate));
    switch (c.state) {
    case While::ShowBrandingTickedInThePause:
        // This starts recording, then the record button pauses it. The pause draws image one at
        // the stored opacity even though its record says hidden.
        startRecordingNow();
        pressRecord();
        ASSERT_EQ(session->status, TQMovieWriterStatus::Paused);
        ASSERT_NEAR(drawnOpacity(), kStoredOpacity, 0.01) << "the pause shows it";
        ASSERT_NO_FATAL_FAILURE(tickShowBranding());
        EXPECT_TRUE(sb.brandingOne().isShown());
        EXPECT_NEAR(drawnOpacity(), kStoredOpacity, 0.01);
        break;
    case While::StreamHidesStored:
        // Only under separate buttons is a recording started here. In stream-only mode the stream
        // alone hides the stored image.
        if (separate) startRecordingNow();
        ASSERT_EQ(drawnOpacity(), 0.0) << "the stream hides it";
        break;
    case While::PauseOverTheStreamsHide:
        startRecordingNow();
        ASSERT_EQ(drawnOpacity(), 0.0) << "the stream hides it";
        pressRecord();
        ASSERT_EQ(session->status, TQMovieWriterStatus::Paused);
        ASSERT_NEAR(drawnOpacity(), kStoredOpacity, 0.01) << "the pause shows it";
        // The resume ends the pause's showing, and the stream's hide, which began earlier, is
        // drawn again.
        pressRecord();
        ASSERT_EQ(session->status, TQMovieWriterStatus::Recording);
        EXPECT_EQ(drawnOpacity(), 0.0) << "the resume leaves the stream's hide";
        break;
    case While::StreamOnlyButtonShows:
        // In stream-only mode the record button itself shows the stored-hidden image.
        pressRecord();
        ASSERT_NEAR(drawnOpacity(), kStoredOpacity, 0.01) << "the button shows it";
        break;
    }

    ASSERT_NO_FATAL_FAILURE(end(c.end));

    // For example, StreamOnlyButtonShows leaves image one as stored, hidden, so 0.0 is expected.
    // In every other case the record ends shown, because it was either stored shown or ticked in
    // the pause.
    const bool shownAfter = c.state != While::StreamOnlyButtonShows;
    EXPECT_NEAR(drawnOpacity(), shownAfter ? kStoredOpacity : 0.0, 0.01) << "the record is drawn";
    EXPECT_EQ(brandingView().isHidden(), !shownAfter);
    EXPECT_EQ(sb.brandingIsDrawn(1), shownAfter);
    // nullopt means the board holds no passing show or hide for image one. Only the record decides
    // what is drawn.
    EXPECT_EQ(sb.brandingShownForAWhile(1), std::nullopt) << "nothing passing is left";
    EXPECT_EQ(sb.brandingOne().isShown(), shownAfter);
    // A fresh store built from the same defaults and settings reads what was written to disk.
    const SBStorage restarted(defaults, settings);
    EXPECT_EQ(restarted.brandingOne().isShown(), shownAfter) << "after a restart";
    EXPECT_TRUE(restarted.brandingOne().showOnPause());
    EXPECT_EQ(restarted.brandingIsDrawn(1), shownAfter);
}

INSTANTIATE_TEST_SUITE_P(EveryCauseAndEnd, BrandingWhileEndsWithItsCause, ::testing::ValuesIn(kWhileCases),
                         [](const ::testing::TestParamInfo<WhileCase>& info) { return std::string(info.param.name); });

// "Branding on Pause" changed during the pause of a live recording, applied as the
// settings close or as the setting is written: the pause shows what the new
// setting names and nothing else, and after the pause the records are drawn.
enum class Applied { OnClose, AsWritten };
// setting is the value written as "Branding on Pause". The test reads 1 or 3 as image one and 2 or
// 3 as image two.
struct OnPauseCase {
    const char* name;
    int64_t setting;
    Applied applied;
    End end;
    // When false, image two's picture is never saved. The expectations below do not depend on this
    // field.
    bool imageTwoPresent = true;  // image two's picture in the documents
};
void PrintTo(const OnPauseCase& c, std::ostream* out) { *out << c.name; }

// The table covers settings 0, 2 and 3, both ways of applying them, four ends, and several cases
// without image two's picture.
const OnPauseCase kOnPauseCases[] = {
    {"None_OnClose_Resume", 0, Applied::OnClose, End::Resume},
    {"None_OnClose_Stop", 0, Applied::OnClose, End::StopButton},
    {"None_AsWritten_Resume", 0, Applied::AsWritten, End::Resume},
    {"None_AsWritten_LiveStop", 0, Applied::AsWritten, End::LiveStop},
    {"None_OnClose_Resume_NoImageTwo", 0, Applied::OnClose, End::Resume, false},
    {"ImageTwo_OnClose_Resume", 2, Applied::OnClose, End::Resume},
    {"ImageTwo_AsWritten_Stop", 2, Applied::AsWritten, End::StopButton},
    {"ImageTwo_AsWritten_LiveStop", 2, Applied::AsWritten, End::LiveStop},
    {"ImageTwo_OnClose_Resume_NoImageTwo", 2, Applied::OnClose, End::Resume, false},
    {"ImageTwo_AsWritten_Stop_NoImageTwo", 2, Applied::AsWritten, End::StopButton, false},
    {"Both_OnClose_Resume", 3, Applied::OnClose, End::Resume},
    {"Both_AsWritten_Stop", 3, Applied::AsWritten, End::StopButton},
    {"Both_AsWritten_RecordingFailure", 3, Applied::AsWritten, End::RecordingFailure},
    {"Both_OnClose_LiveStop_NoImageTwo", 3, Applied::OnClose, End::LiveStop, false},
    {"Both_AsWritten_Resume_NoImageTwo", 3, Applied::AsWritten, End::Resume, false},
};

struct BrandingOnPauseChangedDuringThePause : PausedBrandingScreen, ::testing::WithParamInterface<OnPauseCase> {};

TEST_P(BrandingOnPauseChangedDuringThePause, ThePauseShowsWhatTheNewSettingNamesAndTheRecordsAfter) {
    const OnPauseCase& c = GetParam();
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(QColor(kPicture));
    // Image two's PNG is saved under the name the store reads it from, before the screen is
    // launched.
    if (c.imageTwoPresent) {
        ASSERT_TRUE(images.savePNGImageWithName(picture, "BrandingTwoImage"));
    }
    ASSERT_NO_FATAL_FAILURE(streamAndRecord());
    pressRecord();
    ASSERT_EQ(session->status, TQMovieWriterStatus::Paused);
    ASSERT_NEAR(drawnOpacity(), kStoredOpacity, 0.01) << "the pause shows image one";

    // The snapshot must be taken before the setting is written, so that applyClosedSettings can
    // compare the old values with the new one.
    const SettingsSnapshot before = SettingsSnapshot::of(settings);
    settings.setShowBrandingOnPause(c.setting);
    // OnClose hands the old snapshot over as the settings close. AsWritten notifies the controller
    // directly, with no snapshot.
    if (c.applied == Applied::OnClose) controller->applyClosedSettings(before, false);
    else controller->brandingOnPauseChanged();
    QCoreApplication::processEvents();
    // For example, setting 3 names both images, setting 2 names only image two, and setting 0
    // names neither.
    const bool one = c.setting == 1 || c.setting == 3;
    const bool two = c.setting == 2 || c.setting == 3;
    // Both images sit at the same place: the overlay there tells only when neither or one is drawn.
    if (!two) {
        EXPECT_NEAR(drawnOpacity(), one ? kStoredOpacity : 0.0, 0.01) << "image one as the new setting says";
    }
    EXPECT_EQ(board->brandOneImageView().isHidden(), !one);
    EXPECT_EQ(board->brandTwoImageView().isHidden(), !two) << "image two as the new setting says";
    EXPECT_EQ(sb.brandingIsDrawn(2), two);

    switch (c.end) {
    case End::Resume: pressRecord(); break;
    case End::StopButton: controller->stopRecord(); break;
    case End::LiveStop:
        controller->liveStopAction();
        liveState(TQLiveStreamState::Stopped);
        break;
    case End::RecordingFailure: controller->movieRecordingFailedWithError(QStringLiteral("The disk failed.")); break;
    // The ends that only the first test drives fail here.
    default: FAIL() << "no such end here";
    }
    QCoreApplication::processEvents();
    // Neither image is stored shown, so once the pause ends nothing is drawn at the branding
    // place.
    EXPECT_EQ(drawnOpacity(), 0.0) << "the records are drawn: neither image is stored shown";
    EXPECT_TRUE(board->brandOneImageView().isHidden());
    EXPECT_TRUE(board->brandTwoImageView().isHidden());
    // Each slot is checked, so a passing state left on either image fails with its slot in the
    // trace.
    for (const int slot : {1, 2}) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(sb.brandingIsDrawn(slot));
        EXPECT_EQ(sb.brandingShownForAWhile(slot), std::nullopt);
    }
    const SBStorage restarted(defaults, settings);
    // The new setting is stored per image. For example, setting 2 leaves image one's "Show on
    // Pause" false and image two's true.
    EXPECT_EQ(restarted.brandingOne().showOnPause(), one) << "after a restart";
    EXPECT_EQ(restarted.brandingTwo().showOnPause(), two);
    EXPECT_FALSE(restarted.brandingOne().isShown());
    EXPECT_FALSE(restarted.brandingTwo().isShown());
}

// Each case's name becomes the test's name, as in the first suite.
INSTANTIATE_TEST_SUITE_P(EverySettingAndEnd, BrandingOnPauseChangedDuringThePause, ::testing::ValuesIn(kOnPauseCases),
                         [](const ::testing::TestParamInfo<OnPauseCase>& info) { return std::string(info.param.name); });

}  // namespace branding_while
