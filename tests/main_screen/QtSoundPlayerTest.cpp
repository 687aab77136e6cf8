#include "main_screen/QtSoundPlayer.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(QtSoundPlayer, BothSoundsAreShortPcmWavesInTheResources) {
    QtSoundPlayer player;  // registers the resources
    for (const int id : {SoundPlayer::kBeginSound, SoundPlayer::kEndSound, SoundPlayer::kShutterSound}) {
        QFile file(QtSoundPlayer::resourceFor(id));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << id;
        const QByteArray wav = file.readAll();
        ASSERT_GT(wav.size(), 44);
        EXPECT_EQ(wav.left(4), "RIFF");
        EXPECT_EQ(wav.mid(8, 4), "WAVE");
        EXPECT_LT(wav.size(), 64 * 1024) << "a click, not a recording";
    }
    EXPECT_TRUE(QtSoundPlayer::resourceFor(1000).isEmpty());
    player.playSystemSound(1000);  // no sound of that number: nothing happens
}
