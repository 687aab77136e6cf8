// A camera screen's key acts only where a click on its button would: while
// that button is dimmed or hidden the key does nothing at all, neither the
// action nor a question about it (S with nothing recording once asked "Stop
// Recording?" beside a dimmed stop button).
#include "main_screen/CameraKeysFixture.h"

#include "main_screen/ScreenButton.h"

namespace {
struct KeyOfADimmedButton {
    const char* name;
    Qt::Key key;
    // Brings the screen to the state in which the key's button is dimmed or hidden.
    std::function<void(CameraWindowScreen&)> prepare;
    // The key's button there.
    std::function<QAbstractButton*(CameraScreenView&)> button;
};

void PrintTo(const KeyOfADimmedButton& key, std::ostream* out) { *out << key.name; }

QAbstractButton* recordButton(CameraScreenView& view) { return view.startResumeButton(); }
QAbstractButton* stopButton(CameraScreenView& view) { return view.stopButton(); }
QAbstractButton* liveButton(CameraScreenView& view) { return view.liveStreamIconButton(); }
QAbstractButton* photoButton(CameraScreenView& view) { return view.photoButton(); }

void record(CameraWindowScreen& f) {
    f.startRecordingNow();
    ASSERT_TRUE(f.controller->videoRecordingIsActive());
}

void hideTheControls(CameraWindowScreen& f) { f.controller->setControlViewsHidden(true); }

void recordWithTheControlsHidden(CameraWindowScreen& f) {
    record(f);
    hideTheControls(f);
}

void photoButtonClick(CameraWindowScreen& f, GestureOption option) {
    f.settings.setPhotoButtonSingleTap(option);
    f.controller->setupTopButton();
}

const std::vector<KeyOfADimmedButton> kKeys = {
    {"SWithNothingRecording", Qt::Key_S, [](CameraWindowScreen& f) { f.settings.setShowStopConfirmation(true); },
     stopButton},
    {"SWithoutTheConfirmationAndNothingRecording", Qt::Key_S,
     [](CameraWindowScreen& f) { f.settings.setShowStopConfirmation(false); }, stopButton},
    {"SWhileTheControlsAreHidden", Qt::Key_S, recordWithTheControlsHidden, stopButton},
    // The partner's controls in place of the camera's: S stands in for the stop button they hide, dimmed.
    {"SUnderThePartnersControlsWithNothingRecording", Qt::Key_S,
     [](CameraWindowScreen& f) { f.controller->showBasketballControls(true); }, stopButton},
    {"RWhileTheControlsAreHidden", Qt::Key_R, hideTheControls, recordButton},
    {"SpaceWhileTheResumeIsUnderWay", Qt::Key_Space,
     [](CameraWindowScreen& f) {
         f.settings.setSoundEffectsAreOn(true);  // the resume follows its sound, half a second on
         record(f);
         f.controller->toggleStartRecordingFromUI();  // pause
         ASSERT_TRUE(f.controller->videoRecordingIsPaused());
         f.controller->toggleStartRecordingFromUI();  // resume, under way
     },
     recordButton},
    {"SpaceWhileTheControlsAreHidden", Qt::Key_Space, recordWithTheControlsHidden, recordButton},
    {"LWhileTheControlsAreHidden", Qt::Key_L, hideTheControls, liveButton},
    {"HWithTheHighlightButtonDimmedAsNothingRecords", Qt::Key_H,
     [](CameraWindowScreen& f) {
         f.settings.setHighlightsMode(HighlightsMode::SaveAfter);
         photoButtonClick(f, GestureOption::GestureOptionHighlights);
     },
     photoButton},
    {"HWithTheHighlightButtonHidden", Qt::Key_H,
     [](CameraWindowScreen& f) {
         f.settings.setHighlightsMode(HighlightsMode::SaveAfter);
         photoButtonClick(f, GestureOption::GestureOptionHighlights);
         recordWithTheControlsHidden(f);
     },
     photoButton},
    {"PWithThePhotoButtonHidden", Qt::Key_P,
     [](CameraWindowScreen& f) {
         photoButtonClick(f, GestureOption::GestureOptionPhotoCapture);
         hideTheControls(f);
     },
     photoButton},
};

struct KeysOfDimmedButtons : CameraWindowScreen, ::testing::WithParamInterface<KeyOfADimmedButton> {};
}  // namespace

TEST_P(KeysOfDimmedButtons, DoNothingAndAskNothing) {
    const KeyOfADimmedButton& row = GetParam();
    row.prepare(*this);
    if (HasFatalFailure()) return;
    QAbstractButton* button = row.button(*view);
    ASSERT_TRUE(!button->isVisibleTo(view) || !button->isEnabled()) << "the key's button is dimmed or hidden";
    ASSERT_TRUE(activate(window.get()));
    const int before = reach();
    const size_t toastsBefore = alerts.toasts().size();
    const QStringList statusesBefore = remote.statuses;
    const bool recording = controller->videoRecordingIsActive();
    const bool paused = controller->videoRecordingIsPaused();
    typeInActiveWindow(CameraKey{row.name, row.key, Qt::NoModifier, false}, false);
    EXPECT_EQ(alerts.alertCount(), 0) << "no question opens";
    EXPECT_EQ(reach(), before);
    EXPECT_EQ(alerts.toasts().size(), toastsBefore);
    EXPECT_EQ(remote.statuses, statusesBefore);
    EXPECT_FALSE(view->clipDurationPrompt()->isVisible());
    // What was under way goes on as the click before the key asked.
    scheduler.advance(0.5);
    if (row.key == Qt::Key_Space) {
        EXPECT_TRUE(controller->videoRecordingIsActive()) << "the resume asked for before the key";
    } else {
        EXPECT_EQ(controller->videoRecordingIsActive(), recording);
        EXPECT_EQ(controller->videoRecordingIsPaused(), paused);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysOfDimmedButtons, ::testing::ValuesIn(kKeys),
                         [](const ::testing::TestParamInfo<KeyOfADimmedButton>& info) { return info.param.name; });
