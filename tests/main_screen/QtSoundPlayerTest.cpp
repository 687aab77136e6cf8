/*
 * Checks that the player's sounds are small RIFF/WAVE resources, and that the arena horn is 16-bit
 * mono PCM lasting about a second. Each test constructs a player before opening any file, because
 * constructing it registers the resources that resourceFor's paths point into.
 */
#include "main_screen/QtSoundPlayer.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(QtSoundPlayer, BothSoundsAreShortPcmWavesInTheResources) {
    QtSoundPlayer player;  // registers the resources
    for (const int id : {SoundPlayer::kBeginSound, SoundPlayer::kEndSound, SoundPlayer::kShutterSound}) {
        QFile file(QtSoundPlayer::resourceFor(id));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << id;
        const QByteArray wav = file.readAll();
        // 44 bytes is the canonical PCM WAVE header, so the offsets read below stay inside it.
        ASSERT_GT(wav.size(), 44);
        EXPECT_EQ(wav.left(4), "RIFF");
        EXPECT_EQ(wav.mid(8, 4), "WAVE");
        EXPECT_LT(wav.size(), 64 * 1024) << "a click, not a recording";
    }
    EXPECT_TRUE(QtSoundPlayer::resourceFor(1000).isEmpty());
    player.playSystemSound(1000);  // no sound of that number: nothing happens
}

TEST(QtSoundPlayer, TheArenaHornIsAMonoPcmWaveOfAboutOneSecond) {
    QtSoundPlayer player;
    QFile file(QtSoundPlayer::resourceFor(SoundPlayer::kArenaBuzzerSound));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    ASSERT_GT(wav.size(), 44);
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(wav.mid(8, 4), "WAVE");
    // WAVE header fields are little-endian, so the low byte comes first.
    const auto u16 = [&](int at) { return quint16(quint8(wav[at])) | quint16(quint8(wav[at + 1])) << 8; };
    const auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    EXPECT_EQ(u16(20), 1) << "PCM";
    EXPECT_EQ(u16(22), 1) << "mono";
    EXPECT_EQ(u16(34), 16) << "16-bit";
    // Data after the header divided by bytes per second (rate × 2 for mono 16-bit): 88,244 bytes
    // at 44,100 Hz gives 1.0 s.
    const double seconds = double(wav.size() - 44) / (u32(24) * 2);
    EXPECT_GT(seconds, 0.8);
    EXPECT_LT(seconds, 2.0);
}
