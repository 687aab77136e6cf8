/*
 * Loads the four screen sounds once into QSoundEffect children of the player, keyed by sound
 * number, so playSystemSound only looks one up and restarts it. The compiled-in sound resources
 * are registered once per process, before any source is set.
 */
#include "main_screen/QtSoundPlayer.h"

#include <QSoundEffect>
#include <QUrl>

static void initSoundResources() {
    Q_INIT_RESOURCE(sounds);
}

QtSoundPlayer::QtSoundPlayer(QObject* parent) : QObject(parent) {
    // A function-local static, so the registration runs only for the first player built, however
    // many follow.
    static const bool loaded = (initSoundResources(), true);
    (void)loaded;
    // Loaded ahead, so the first sound is not late.
    for (int id : {kBeginSound, kEndSound, kShutterSound, kArenaBuzzerSound}) {
        auto* effect = new QSoundEffect(this);
        // ":/sounds/shutter.wav" becomes "qrc:/sounds/shutter.wav", the URL form of a compiled-in
        // resource.
        effect->setSource(QUrl("qrc" + resourceFor(id)));
        // The horn is heard over a crowd; the screen's clicks are quieter.
        effect->setVolume(id == kArenaBuzzerSound ? 1.0f : 0.8f);
        m_effects[id] = effect;
    }
}

QString QtSoundPlayer::resourceFor(int soundId) {
    switch (soundId) {
    case kBeginSound:
        return QStringLiteral(":/sounds/begin_record.wav");
    case kEndSound:
        return QStringLiteral(":/sounds/end_record.wav");
    case kShutterSound:
        return QStringLiteral(":/sounds/shutter.wav");
    case kArenaBuzzerSound:
        return QStringLiteral(":/sounds/arena_buzzer.wav");
    default:
        return {};
    }
}

void QtSoundPlayer::playSystemSound(int soundId) {
    const auto it = m_effects.find(soundId);
    // A number with no loaded effect plays nothing.
    if (it == m_effects.end()) return;
    // Stopping first makes a sound still playing start over from its beginning.
    it->second->stop();
    it->second->play();
}
