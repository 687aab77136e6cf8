#pragma once
#include <functional>

class MainScreenSession;
class SBStorage;
class Settings;

// What the camera screen's session is doing (recording, paused, streaming)
// and the settings that decide how recording and streaming share the
// buttons. No state of its own: the session, once made, and the settings answer.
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
    // Live streaming on with its own start/stop button beside the record button.
    bool usesSeparateLiveControls() const;
    // Starting the stream starts a recording too (saving to disk with one
    // button for both): only then does the stream's start need recording space.
    bool streamStartRecords() const;

private:
    const Settings& m_settings;
    const SBStorage& m_sb;
    std::function<MainScreenSession*()> m_session;
};
