#pragma once
#include "main_screen/SoundPlayer.h"

#include <QObject>
#include <map>

class QSoundEffect;

// Plays the camera screen's sounds from the application's own WAV resources.
// Without an audio output the sounds are simply not heard.
class QtSoundPlayer final : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    explicit QtSoundPlayer(QObject* parent = nullptr);
    void playSystemSound(int soundId) override;

    // The resource of a sound number; empty for a number without a sound.
    static QString resourceFor(int soundId);

private:
    std::map<int, QSoundEffect*> m_effects;  // children
};
