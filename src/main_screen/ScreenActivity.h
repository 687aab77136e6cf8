#pragma once
#include "app/SettingsTypes.h"

#include <cstdint>
#include <functional>
#include <optional>

class MainScreenSession;
class SBStorage;
class Settings;

// How recording and streaming share the buttons, as the settings say it, and
// the type of the account the stream goes to.
struct LiveLayout {
    bool liveOn = false;
    bool saveToDisk = true;
    bool separate = false;
    int64_t accountType = 0;  // the selected account's, where the stream goes
    // What a stream that goes up does about recording ("When Streaming Starts").
    LiveStreamSavingState savingState = LiveStreamSavingState::Prompt;

    static LiveLayout of(const Settings& settings);
    // Without live streaming every recording is saved.
    bool savingVideoToDisk() const { return liveOn ? saveToDisk : true; }
    // Separate buttons need a recording of their own: without saving to disk
    // the record button is the stream's.
    bool separateControls() const { return liveOn && saveToDisk && separate; }
};

// What the camera screen's session is doing (recording, paused, streaming)
// and the layout that decides how recording and streaming share the buttons.
// The session, once made, answers what runs; the layout is the settings' own
// while nothing runs, and what runs keeps the one it started with until it
// has ended (its stop, its question, its controls), whatever is stored meanwhile.
class ScreenActivity {
public:
    // `session` gives the session, none before its first use.
    ScreenActivity(const Settings& settings, const SBStorage& sb, std::function<MainScreenSession*()> session);

    MainScreenSession* session() const { return m_session(); }
    bool videoRecordingIsActive() const;
    bool videoRecordingIsPaused() const;
    bool liveStreamingIsActive() const;
    bool isRecordingOrStreaming() const;
    bool savingVideoToDisk() const;
    double movieWriterDuration() const;
    bool brandingShowOnPauseIsActive() const;
    // Live streaming on (the button or the indicator of the stream shown).
    bool liveStreamEnabled() const { return layout().liveOn; }
    // Live streaming on with its own start/stop button beside the record button.
    bool usesSeparateLiveControls() const;
    // Starting the stream starts a recording too (saving to disk with one
    // button for both): only then does the stream's start need recording space.
    bool streamStartRecords() const;

    LiveLayout layout() const { return m_held ? *m_held : LiveLayout::of(m_settings); }
    // A recording or a stream starts: the layout stays as it is now until
    // released, a second start keeping the first one's. A stream to another
    // account than the selected one (the live page's own) gives its type.
    void holdLayout(std::optional<int64_t> accountType = std::nullopt);
    // Nothing runs any more: the layout follows the settings again.
    void releaseLayout() { m_held.reset(); }
    bool layoutIsHeld() const { return m_held.has_value(); }

private:
    const Settings& m_settings;
    const SBStorage& m_sb;
    std::function<MainScreenSession*()> m_session;
    std::optional<LiveLayout> m_held;
};
