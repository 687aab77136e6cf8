#pragma once
#include "app/SettingsTypes.h"
#include "capture/HighlightNotes.h"
#include "main_screen/ScreenButtonState.h"
#include "platform/LifetimeGuard.h"
#include "platform/Scheduler.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class MainScreenRemote;
class MainScreenSession;
class SBStorage;
class ScreenActivity;
class Settings;
class SoundPlayer;

// The camera screen's photo button and what the gesture options do: a still
// of the picture with the board saved into the library album, highlight clips
// (a fixed length, one chosen from the length prompt, or back to the last
// pause), the score shared, and the branding images shown or hidden.
// No widgets: the screen shows the button, the flash and the prompt.
// Lives on the GUI thread; the photo's save reports back through mainQueue.
class PhotoHighlightControls {
public:
    class Screen {
    public:
        virtual ~Screen() = default;
        virtual MainScreenSession& liveSession() = 0;
        // The recorded duration at the last resume (0 from a start).
        virtual double pauseClipStartTime() const = 0;
        // The recording (or stream) in progress: expires when it stops or another starts.
        virtual LifetimeGuard::Token recordingSubject() const = 0;
        // The white flash over the screen of a photo taken.
        virtual void flashEffect() = 0;
        // Anything the view draws changed.
        virtual void changed() = 0;
    };

    struct Services {
        SoundPlayer* sounds = nullptr;
        // Saves a still into the album; `done` gets an error text, or none when saved,
        // on any thread. Empty: the library's album (CustomPhotoAlbum).
        std::function<void(const QImage&, const QString& album, std::function<void(std::optional<QString> error)> done)>
            savePhoto;
        // The highlights service: a highlight noted for the save of the recording,
        // or a clip cut at once. Empty: SaveUtils for the first, the session's
        // recording for the second.
        std::function<void(double start, double duration)> addHighlight;
        std::function<void(double start, double duration)> saveHighlight;
        // Where a clip of the recording in progress lies in its files, and a clip of
        // a recording that stopped before its cut noted for that recording's save
        // with that place kept on disk, so a kill before the save loses it not.
        // Empty: SaveUtils, or addHighlight where only that is given.
        std::function<std::optional<HighlightNotes::Note>(double start, double duration)> locateHighlight;
        std::function<void(double start, double duration, const std::optional<HighlightNotes::Note>& located)>
            addHighlightOfStoppedRecording;
        // Runs a task on the GUI thread later. Empty: MainQueue::async.
        std::function<void(std::function<void()>)> mainQueue;
        // Sharing the score; empty: not built yet, a toast says so.
        std::function<void(const QString& score, const QImage& image)> shareScore;
    };

    static constexpr int kPromptButtons = 4;
    static constexpr double kSaveDuringDelay = 0.1;
    // A "Last Pause" clip shorter than this is refused: it would hold next to nothing.
    static constexpr double kShortestLastPauseClip = 1.0;

    PhotoHighlightControls(Settings& settings, SBStorage& sb, Scheduler& scheduler, const ScreenActivity& activity,
                           MainScreenRemote& remote, ScreenButtonState& photoButton, Screen& screen, Services services);

    // The photo button's look for its single-tap option.
    void setupTopButton();
    void toggleTakePhotoTopButton();
    // The long press on the photo button and the two- and three-finger taps.
    void handleGestureOption(int option);
    void takePhotoFromVideo();
    // The current picture with the board; null when no picture came.
    QImage imageFromVideo();

    void captureHighlightClip();
    // True when a clip was noted or queued; only then does the remote hear of it.
    bool captureHighlight(double seconds, bool fromRemote);
    bool captureHighlight(double seconds, double capturedTime, bool fromRemote);
    void createHighlightClipFromDialog();
    // Closes the length prompt when the recording it was opened in is over;
    // true when it closed. The screen asks on every change of its state.
    bool closePromptOfEndedRecording();
    // A "Save During" clip still waiting for its cut when its recording ended
    // is noted for the save of that recording instead, as "Save After" does.
    // The screen asks on every change of its state.
    void handOverClipsOfEndedRecording();
    // A length button of the prompt (1 to 4) was chosen.
    void setHighlightClipDuration(int button);
    void cancelHighlightPrompt();
    // The prompt buttons' titles: whole seconds, or "Last Pause" for 0.
    QStringList setHighlightsPromptForUserButtons() const;
    bool clipDurationPromptShown() const { return m_prompt.has_value(); }
    double highlightPromptViewTime() const { return m_prompt ? m_prompt->capturedTime : 0; }

    static constexpr const char* kLastPauseTitle = "Last Pause";
    static constexpr const char* kPhotoNotSavedTitle = "Photo Not Saved";

private:
    // The moment a highlight is taken: when its request came (the highlight
    // button, not the choice of a length), in the recording then in progress.
    struct Moment {
        double capturedTime = 0;  // recorded seconds
        double lastPause = 0;     // recorded seconds at the last resume ("Last Pause" reaches back to it)
        LifetimeGuard::Token recording;
    };
    Moment momentNow() const;
    bool recordingEnded(const Moment& moment) const;
    bool captureHighlight(double seconds, const Moment& moment, bool fromRemote);
    void photoAction();
    void toggleBranding(int option, bool followButton);
    // A "Save During" clip waiting for its cut: where it lies in the file
    // being recorded, and where it lies within what was recorded by its ask.
    struct PendingCut {
        uint64_t id = 0;
        Moment moment;
        double start = 0;
        double length = 0;
        double recordedStart = 0;
        double recordedLength = 0;
        std::optional<HighlightNotes::Note> located = std::nullopt;  // where the recorded stretch lies in its files
    };
    void saveDuring(uint64_t id);
    void handOver(const PendingCut& cut);
    void toast(const QString& message, const QString& title, double seconds);

    Settings& m_settings;
    SBStorage& m_sb;
    Scheduler& m_scheduler;
    const ScreenActivity& m_activity;
    MainScreenRemote& m_remote;
    ScreenButtonState& m_photoButton;
    Screen& m_screen;
    Services m_services;

    // The length prompt, while shown: the moment of its request.
    std::optional<Moment> m_prompt;
    std::vector<PendingCut> m_pendingCuts;
    uint64_t m_nextCutId = 0;
    LifetimeGuard m_alive;  // last: a delayed clip or a late photo report finds the controls gone
};
