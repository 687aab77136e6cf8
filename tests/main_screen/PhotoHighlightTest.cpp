// The photo button, its options, the photo and the highlight clips.
#include "MainScreenFakes.h"

#include <QSignalSpy>

namespace {

// Tests the main screen's photo button and its highlight clips through a MainViewController whose
// photo services are swapped for recorders. Saved photos, highlight requests (as text) and score
// shares are logged, and work meant for the GUI thread is held in a queue. Each test sets the
// settings, puts the fake session into a writer status and recorded length, and acts on the
// controller. It then advances the scheduler or runs the queue and compares the logs, the
// session's calls and the toasts with what each case expects.
struct PhotoFixture : ScreenFixture {
    struct Photo {
        QImage image;
        QString album;
    };
    std::vector<Photo> photos;
    // The answer every photo save gets at once: nullopt means saved, and any text is the failure
    // that is later told to the user.
    std::optional<QString> saveError;  // what the album answers
    // Tasks the controller posts to the GUI thread wait here until runMainQueue, so a test can
    // check the state before the save's answer is handled.
    std::vector<std::function<void()>> mainQueue;
    // Numbers print with QString::arg's default form, so a start of 15.4 shows as "15.4" and a
    // length of 10 as "10".
    QStringList highlights;  // "after start+length" or "during start+length"
    QStringList shares;

    MainViewController& launchWithPhotos() {
        MainViewController::Services s = services();
        // The save is logged before its answer, so a failed save still counts as an attempt.
        s.photo.savePhoto = [this](const QImage& image, const QString& album, std::function<void(std::optional<QString>)> done) {
            photos.push_back({image, album});
            done(saveError);
        };
        s.photo.addHighlight = [this](double start, double length) {
            highlights << QStringLiteral("after %1+%2").arg(start).arg(length);
        };
        s.photo.saveHighlight = [this](double start, double length) {
            highlights << QStringLiteral("during %1+%2").arg(start).arg(length);
        };
        s.photo.mainQueue = [this](std::function<void()> task) { mainQueue.push_back(std::move(task)); };
        s.photo.shareScore = [this](const QString& score, const QImage& image) {
            shares << QStringLiteral("%1 %2x%3").arg(score).arg(image.width()).arg(image.height());
        };
        // A new controller on each launch: the looping tests reset it at the end of each case, so
        // no prompt or pending cut carries over.
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
        controller->viewDidLoad();
        // Runs whatever is due at once, such as work queued by viewDidLoad, before the test acts.
        scheduler.advance(0);
        // The camera's current picture is 64x36; this is the size the photo and share checks
        // expect.
        session->image = QImage(64, 36, QImage::Format_RGB32);
        session->image.fill(Qt::darkGreen);
        return *controller;
    }
    void runMainQueue() {
        // The queue is emptied before its tasks run, so a task posted while they run waits for the
        // next call.
        auto tasks = std::exchange(mainQueue, {});
        for (auto& task : tasks) task();
    }
    QStringList toastTitles() const {
        QStringList titles;
        // A toast without a title is listed by its message, so every toast appears in the list.
        for (const ToastRequest& t : alerts.toasts()) titles << (t.title.isEmpty() ? t.message : t.title);
        return titles;
    }
    // Stands for the recorder reaching this length without going through the controller, so the
    // moment a highlight is asked for is set directly.
    void recordingAt(double seconds) {
        session->status = TQMovieWriterStatus::Recording;
        session->duration = seconds;
    }
};

// One tap of the photo button under one option: the writer status before the tap, then the photos,
// sounds, highlights, shares and session calls it must produce, and whether the button is left
// selected.
struct OptionCase {
    const char* name;
    GestureOption option;
    TQMovieWriterStatus writer;
    int photos;
    std::vector<int> sounds;
    QStringList highlights;
    QStringList shares;
    QStringList sessionCalls;
    bool selectedAfter;
};

// With a 10 s clip and 30 s recorded, a highlight starts at 30 − 10 = 20, giving "after 20+10".
TEST_F(PhotoFixture, ThePhotoButtonsTapDoesWhatItsOptionSays) {
    const OptionCase cases[] = {
        {"photo after a recording: shutter, then the still", GestureOption::GestureOptionPhotoCapture,
         TQMovieWriterStatus::Stopped, 1, {SoundPlayer::kShutterSound}, {}, {}, {}, false},
        {"photo while recording: no shutter in the movie", GestureOption::GestureOptionPhotoCapture,
         TQMovieWriterStatus::Recording, 1, {}, {}, {}, {}, false},
        {"photo before the first recording: silent", GestureOption::GestureOptionPhotoCapture, TQMovieWriterStatus::None, 1,
         {}, {}, {}, {}, false},
        {"highlight while recording", GestureOption::GestureOptionHighlights, TQMovieWriterStatus::Recording, 0, {},
         {"after 20+10"}, {}, {}, false},
        {"share the score with the picture", GestureOption::GestureOptionShareScore, TQMovieWriterStatus::None, 0, {}, {},
         {" 64x36"}, {}, false},
        {"branding one: the button selects and the image shows", GestureOption::GestureOptionBrandingAdOne,
         TQMovieWriterStatus::None, 0, {}, {}, {}, {"branding1 hidden 0"}, true},
        {"branding two: the button selects and the image shows", GestureOption::GestureOptionBrandingAdTwo,
         TQMovieWriterStatus::None, 0, {}, {}, {}, {"branding2 hidden 0"}, true},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The logs outlive the controller, so they are cleared before each relaunch.
        photos.clear();
        highlights.clear();
        shares.clear();
        sounds.played.clear();
        launchWithPhotos();
        settings.setPhotoButtonSingleTap(c.option);
        settings.setHighlightsMode(HighlightsMode::SaveAfter);
        settings.setHighlightsPromptForDurationIsOn(false);
        settings.setHighlightsClipDuration(10);
        controller->setupTopButton();
        // Calls made while the button is set up are dropped so that only the tap's calls are
        // compared.
        session->calls.clear();
        session->status = c.writer;
        session->duration = 30;
        controller->toggleTakePhotoTopButton();
        EXPECT_EQ(int(photos.size()), c.photos);
        EXPECT_EQ(sounds.played, c.sounds);
        EXPECT_EQ(highlights, c.highlights);
        EXPECT_EQ(shares, c.shares);
        EXPECT_EQ(session->calls, c.sessionCalls);
        EXPECT_EQ(controller->photoHighlightsButton().selected, c.selectedAfter);
        controller.reset();
    }
}

// The first tap shows the branding image and selects the button; the second hides it and clears
// the selection.
TEST_F(PhotoFixture, TheBrandingButtonFollowsItsSelectionBothWays) {
    launchWithPhotos();
    settings.setPhotoButtonSingleTap(GestureOption::GestureOptionBrandingAdOne);
    controller->setupTopButton();
    EXPECT_EQ(controller->photoHighlightsButton().image, "Sidebar-BrandingShow");
    EXPECT_EQ(controller->photoHighlightsButton().selectedImage, "Sidebar-BrandingHide");
    session->calls.clear();
    controller->toggleTakePhotoTopButton();
    controller->toggleTakePhotoTopButton();
    EXPECT_EQ(session->calls, (QStringList{"branding1 hidden 0", "branding1 hidden 1"}));
    EXPECT_FALSE(controller->photoHighlightsButton().selected);

    // A gesture toggles by the image's own state and leaves the button as it is.
    session->calls.clear();
    // The gesture reads whether the image is shown, not the button, so an image already shown gets
    // hidden.
    sb.brandingTwo().setIsShown(true);
    controller->handleGestureOption(int(GestureOption::GestureOptionBrandingAdTwo));
    EXPECT_EQ(session->calls, (QStringList{"branding2 hidden 1"}));
    EXPECT_FALSE(controller->photoHighlightsButton().selected);
    session->calls.clear();
    controller->handleGestureOption(7);
    EXPECT_TRUE(session->calls.isEmpty()) << "an unknown option does nothing";
}

// The button is enabled only between the start and the stop of a recording.
TEST_F(PhotoFixture, TheHighlightButtonIsEnabledOnlyWhileRecording) {
    launchWithPhotos();
    settings.setPhotoButtonSingleTap(GestureOption::GestureOptionHighlights);
    controller->setupTopButton();
    EXPECT_EQ(controller->photoHighlightsButton().image, "Sidebar-Highlights");
    EXPECT_FALSE(controller->photoHighlightsButton().enabled);
    startRecordingNow();
    EXPECT_TRUE(controller->photoHighlightsButton().enabled);
    controller->stopRecording();
    EXPECT_FALSE(controller->photoHighlightsButton().enabled);
}

// A successful save is followed by the flash and no message. A failure is told only once the
// queued answer runs.
TEST_F(PhotoFixture, APhotoGoesToTheLibraryAlbumWithAFlashAndOnlyAFailureIsToldAfterwards) {
    launchWithPhotos();
    settings.setLibraryAlbumName("Match Day");
    QSignalSpy flashes(controller.get(), &MainViewController::flashRequested);
    controller->takePhotoFromVideo();
    ASSERT_EQ(photos.size(), 1u);
    EXPECT_EQ(photos[0].album, "Match Day");
    EXPECT_EQ(photos[0].image.size(), QSize(64, 36));
    EXPECT_EQ(flashes.size(), 1);
    runMainQueue();
    EXPECT_TRUE(alerts.toasts().empty()) << "a saved photo needs no message";

    saveError = QStringLiteral("The media library folder cannot be written.");
    controller->takePhotoFromVideo();
    EXPECT_TRUE(alerts.toasts().empty()) << "the answer is told on the GUI thread's next turn";
    runMainQueue();
    ASSERT_EQ(alerts.toasts().size(), 1u);
    EXPECT_EQ(alerts.toasts()[0].title, "Photo Not Saved");
    EXPECT_TRUE(alerts.toasts()[0].message.contains("cannot be written"));

    // No picture from the camera: nothing to save, and the user is told.
    session->image = QImage();
    controller->takePhotoFromVideo();
    // With no picture there is no save call, so the count stays at 2. The failure toast comes
    // straight away, without a runMainQueue.
    EXPECT_EQ(photos.size(), 2u);
    EXPECT_EQ(toastTitles(), (QStringList{"Photo Not Saved", "Photo Not Saved"}));
}

struct HighlightCase {
    const char* name;
    HighlightsMode mode;
    double seconds;
    double at;           // recorded seconds when asked
    double resumedAt;    // -1: no pause
    // Whether the session records in clips; then "Last Pause" starts the clip at 0 even after a
    // resume.
    bool clips;
    double recordedWhenCut;  // "Save During": the file's length 0.1 s later (the cut never reads it)
    QStringList made;
    QStringList toasts;
};

TEST_F(PhotoFixture, HighlightLengthsAndStarts) {
    // Worked starts: 25.4 − 10 = 15.4 rounds up to 16, and 7.3 − 10 is below zero so it starts at
    // 0. "Save After" keeps the length; "Save During" starts at 0.5 and cuts to 7.3 − 0.5 = 6.8.
    // For "Last Pause" (length 0), a resume at 42.2 rounds up to 43, so 60 − 43 = 17.
    const HighlightCase cases[] = {
        {"10 s at 7.3 s starts at 0 and keeps its length", HighlightsMode::SaveAfter, 10, 7.3, -1, false, 0,
         {"after 0+10"}, {}},
        {"the same during: starts at 0.5 and is cut to what was recorded when asked", HighlightsMode::SaveDuring, 10, 7.3,
         -1, false, 7.4, {"during 0.5+6.8"}, {"Saving Highlight..."}},
        {"during, the file behind its whole-second end when cut: the clip keeps its length", HighlightsMode::SaveDuring,
         10, 25.4, -1, false, 25.5, {"during 16+10"}, {"Saving Highlight..."}},
        {"during, the file even behind the moment asked (a loaded machine): the clip keeps its length",
         HighlightsMode::SaveDuring, 20, 25.4, -1, false, 25.1, {"during 6+20"}, {"Saving Highlight..."}},
        {"during, reaching back over a pause: the clip keeps its length", HighlightsMode::SaveDuring, 10, 45.4, 40.2,
         false, 45.45, {"during 36+10"}, {"Saving Highlight..."}},
        {"during, under half a second in: nothing to cut", HighlightsMode::SaveDuring, 10, 0.4, -1, false, 0.5, {},
         {"Highlight Not Captured"}},
        {"10 s at 25.4 s starts at the whole second at or above 15.4", HighlightsMode::SaveAfter, 10, 25.4, -1, false, 0,
         {"after 16+10"}, {}},
        {"last pause: from the whole second after the resume", HighlightsMode::SaveAfter, 0, 60, 42.2, false, 0,
         {"after 43+17"}, {}},
        {"last pause without a pause: from the start", HighlightsMode::SaveAfter, 0, 60, -1, false, 0, {"after 0+60"}, {}},
        {"last pause recording in clips: the clip starts at 0", HighlightsMode::SaveAfter, 0, 60, 42.2, true, 0,
         {"after 0+60"}, {}},
        {"last pause within a second of the resume is refused", HighlightsMode::SaveAfter, 0, 43.5, 42.2, false, 0, {},
         {"Highlight Not Captured"}},
        {"last pause with no pause, under a second in, is refused", HighlightsMode::SaveDuring, 0, 0.6, -1, false, 0, {},
         {"Highlight Not Captured"}},
    };
    for (const HighlightCase& c : cases) {
        SCOPED_TRACE(c.name);
        highlights.clear();
        alerts.clear();
        launchWithPhotos();
        settings.setHighlightsMode(c.mode);
        settings.setHighlightsPromptForDurationIsOn(false);
        settings.setHighlightsClipDuration(int64_t(c.seconds));
        startRecordingNow();
        session->clips = c.clips;
        // Pause and resume with the writer at resumedAt, so the controller notes that moment as
        // the last resume.
        if (c.resumedAt >= 0) {
            controller->pauseRecording();
            session->status = TQMovieWriterStatus::Paused;
            session->duration = c.resumedAt;
            controller->resumeRecording();
        }
        // The moment asked comes after any resume, the order a real recording would follow.
        recordingAt(c.at);
        controller->captureHighlightClip();
        // The file's length changes before the delayed cut runs, so the expected clips show
        // whether the cut read it.
        session->duration = c.recordedWhenCut;
        // The 0.1 s advance runs the "Save During" cut that the request scheduled.
        scheduler.advance(0.1);
        EXPECT_EQ(highlights, c.made);
        EXPECT_EQ(toastTitles(), c.toasts);
        controller.reset();
    }
}

// Asked while the recording is paused, a clip whose rounded-up start would
// take it past the pause ends at the moment asked, still whole: a paused
// recording may never go on. In every mode and from every entry.
TEST_F(PhotoFixture, AHighlightAskedDuringAPauseEndsWithinWhatWasRecordedAndKeepsItsLength) {
    struct Case {
        const char* name;
        HighlightsMode mode;
        bool fromRemote;
        double seconds;
        double pausedAt;
        QString made;
    };
    // Paused at 25.4 with 10 s asked, a rounded start of 16 would end at 26, past what was
    // recorded. The clip instead starts at 25.4 − 10 = 15.4 and ends at the moment asked.
    const Case cases[] = {
        {"save after, the button", HighlightsMode::SaveAfter, false, 10, 25.4, "after 15.4+10"},
        {"save after, the remote", HighlightsMode::SaveAfter, true, 20, 25.4, "after 5.4+20"},
        {"save during, the button", HighlightsMode::SaveDuring, false, 10, 25.4, "during 15.4+10"},
        {"save during, the remote", HighlightsMode::SaveDuring, true, 20, 25.4, "during 5.4+20"},
        {"on a whole second it is the same start", HighlightsMode::SaveDuring, true, 10, 25, "during 15+10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        highlights.clear();
        launchWithPhotos();
        settings.setHighlightsMode(c.mode);
        settings.setHighlightsPromptForDurationIsOn(false);
        settings.setHighlightsClipDuration(int64_t(c.seconds));
        startRecordingNow();
        recordingAt(c.pausedAt);
        controller->pauseRecording();
        // The status is set after pauseRecording, as the writer reports the pause on its own.
        session->status = TQMovieWriterStatus::Paused;
        // The remote's entry returns true only when a clip was made, so a refusal stops the case
        // here.
        if (c.fromRemote) ASSERT_TRUE(controller->captureHighlight(c.seconds, true));
        else controller->captureHighlightClip();
        scheduler.advance(0.1);
        EXPECT_EQ(highlights, QStringList{c.made});
        controller.reset();
    }
}

// Both refusals are told, in order: highlights off, then no recording running.
TEST_F(PhotoFixture, AHighlightNeedsHighlightsOnAndARecording) {
    launchWithPhotos();
    settings.setHighlightsMode(HighlightsMode::Off);
    controller->captureHighlightClip();
    settings.setHighlightsMode(HighlightsMode::SaveAfter);
    controller->captureHighlightClip();
    EXPECT_TRUE(highlights.isEmpty());
    ASSERT_EQ(alerts.toasts().size(), 2u);
    EXPECT_EQ(alerts.toasts()[0].message, "Highlights are not enabled. Turn on from Settings");
    EXPECT_EQ(alerts.toasts()[1].message, "Must be recording video to capture a highlight clip");
    EXPECT_EQ(alerts.toasts()[1].title, "Highlight Not Captured");
    EXPECT_DOUBLE_EQ(alerts.toasts()[1].duration, 2.5);
}

// Only a request marked as coming from the remote adds a status with this prefix, and a refused
// request adds none.
TEST_F(PhotoFixture, TheRemoteHearsOfAHighlightOnlyWhenOneWasMade) {
    launchWithPhotos();
    recordingAt(30);
    settings.setHighlightsMode(HighlightsMode::Off);
    EXPECT_FALSE(controller->captureHighlight(10, true));
    EXPECT_FALSE(remote.statuses.contains("13:0"));
    settings.setHighlightsMode(HighlightsMode::SaveAfter);
    EXPECT_TRUE(controller->captureHighlight(10, true));
    EXPECT_EQ(remote.statuses.filter("13:").size(), 1);
    EXPECT_TRUE(controller->captureHighlight(10, false));
    EXPECT_EQ(remote.statuses.filter("13:").size(), 1) << "the screen's own highlight is not reported";
}

TEST_F(PhotoFixture, ALengthChosenLaterEndsWhenThePromptOpened) {
    launchWithPhotos();
    settings.setHighlightsMode(HighlightsMode::SaveAfter);
    settings.setHighlightsPromptForDurationIsOn(true);
    settings.setHighlightsClipDuration(0);
    settings.setHighlightsClipDuration2(10);
    settings.setHighlightsClipDuration3(15);
    settings.setHighlightsClipDuration4(20);
    // The prompt lists the lengths in order, with a length of 0 titled "Last Pause".
    EXPECT_EQ(controller->clipDurationTitles(), (QStringList{"Last Pause", "10", "15", "20"}));
    recordingAt(40);
    controller->captureHighlightClip();
    EXPECT_TRUE(controller->clipDurationPromptShown());
    EXPECT_TRUE(highlights.isEmpty());
    recordingAt(60);  // the user took 20 s to choose
    // The choice is counted from 1, so 3 picks the "15" entry. The clip ends at the 40 s when the
    // prompt opened: 40 − 15 = 25.
    controller->setHighlightClipDuration(3);
    EXPECT_FALSE(controller->clipDurationPromptShown());
    EXPECT_EQ(highlights, (QStringList{"after 25+15"}));

    // "Last Pause" from the prompt: back to the start, up to when it opened.
    controller->captureHighlightClip();
    recordingAt(75);
    // Choice 1 is "Last Pause". With no pause it goes back to 0, up to the 60 s when the prompt
    // opened, not the 75 s reached since.
    controller->setHighlightClipDuration(1);
    EXPECT_EQ(highlights.last(), "after 0+60");
    // The prompt closed with the last choice, so this one makes nothing.
    controller->setHighlightClipDuration(2);
    EXPECT_EQ(highlights.size(), 2) << "a closed prompt takes no choice";
}
// The length prompt belongs to the request and its recording: a pause and a
// resume before the choice change nothing (the moment was taken at the
// request), and the end of the recording, however it came, closes the prompt
// and any clip still to be cut: nothing lands in a later recording.
TEST_F(PhotoFixture, TheLengthPromptKeepsItsMomentAndClosesWithItsRecording) {
    struct Case {
        const char* name;
        HighlightsMode mode;
        QStringList made;
    };
    // Asked at 15 s, "Last Pause" ignores the resume that followed the request. "Save After" gives
    // 0+15 and "Save During" gives 0.5+15.
    const Case cases[] = {
        {"save after", HighlightsMode::SaveAfter, {"after 0+15"}},
        {"save during", HighlightsMode::SaveDuring, {"during 0.5+15"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        highlights.clear();
        alerts.clear();
        launchWithPhotos();
        settings.setHighlightsMode(c.mode);
        settings.setHighlightsPromptForDurationIsOn(true);
        settings.setHighlightsClipDuration(0);
        settings.setHighlightsClipDuration2(10);
        startRecordingNow();
        recordingAt(15);
        controller->captureHighlightClip();
        controller->pauseRecording();
        // The resume comes after the request, so it must not become the clip's "last pause".
        controller->resumeRecording();
        recordingAt(20);
        ASSERT_TRUE(controller->clipDurationPromptShown());
        // "Last Pause": back to the start, as it was when asked, up to then.
        controller->setHighlightClipDuration(1);
        scheduler.advance(0.1);
        EXPECT_EQ(highlights, c.made);

        // Asked again; the stop button ends the recording before the choice.
        recordingAt(30);
        controller->captureHighlightClip();
        ASSERT_TRUE(controller->clipDurationPromptShown());
        // Stopping closes the prompt. The choices below, one before and one during a new
        // recording, must make nothing.
        controller->stopRecording();
        EXPECT_FALSE(controller->clipDurationPromptShown()) << "the prompt outlived its recording";
        controller->setHighlightClipDuration(2);
        startRecordingNow();
        recordingAt(40);
        controller->setHighlightClipDuration(2);
        scheduler.advance(0.1);
        EXPECT_EQ(highlights, c.made) << "a clip of the old recording's moment went elsewhere";

        // The stream's end stops the recording the same way.
        controller->captureHighlightClip();
        // Ending with the stream closes the prompt just as the stop button does.
        controller->stopRecordingWithStream();
        EXPECT_FALSE(controller->clipDurationPromptShown());
        controller->setHighlightClipDuration(2);
        scheduler.advance(0.1);
        EXPECT_EQ(highlights, c.made);

        // "Save During": a clip whose recording stopped within the delay before
        // its cut was recorded whole, so it is cut from the finished recording:
        // noted a quarter second longer, as the save leaves that out at its
        // start, the clip is the 10 s asked, ending at the moment asked.
        if (c.mode == HighlightsMode::SaveDuring) {
            startRecordingNow();
            recordingAt(30);
            ASSERT_TRUE(controller->captureHighlight(10, false));
            controller->stopRecording();
            startRecordingNow();
            scheduler.advance(0.1);
            // Asked at 30 s for 10 s, the clip is noted as 10.25 s long, starting at 30 − 10.25 =
            // 19.75.
            EXPECT_EQ(highlights, QStringList(c.made) << "after 19.75+10.25");
            EXPECT_FALSE(toastTitles().contains("Highlight Not Captured"));
        }
        controller.reset();
    }
}
}  // namespace
