#pragma once
// What a paused live recording puts on its stream, for the tests that decode
// what the local server received: a branding image that shows only on pause
// (a flat magenta square), and the sound that the pause mutes (the test tone).
#include "app/ImageStore.h"
#include "app/Settings.h"
#include "platform/UserDefaults.h"
#include "scoreboard/SBStorage.h"
#include "support/MovieReader.h"

#include <QColor>
#include <QImage>
#include <optional>

namespace pause_on_the_stream {

// The test tone is a quarter of full scale; AAC leaves silence silent.
constexpr double kLoud = 0.1;
constexpr double kSilent = 0.01;
constexpr QRgb kBranding = 0xffff00ff;

// The first branding image, shown only on pause; "Mute Audio on Pause" on and
// the user's own mute off. False when the image could not be stored.
inline bool storePauseBrandingAndMute(UserDefaults& defaults) {
    defaults.setBool("SettingsMuteAudioOnPauseKey", true);
    defaults.setBool("SettingsAudioIsMutedKey", false);
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(QColor(kBranding));
    if (!ImageStore::standard().savePNGImageWithName(picture, QStringLiteral("BrandingImage"))) return false;
    SBStorage& store = SBStorage::getInstance();
    BrandSettings branding = store.brandingOne();
    branding.setIsShown(false);
    branding.setShowOnPause(true);
    branding.setOpacity(1.0);
    store.setBrandingOne(branding);
    defaults.setInteger("SettingsShowBrandingOnPauseKey", 1);
    return true;
}

// Whether picture `number` of the movie shows the pause's branding; none when it cannot be decoded.
inline std::optional<bool> branded(const QString& movie, int number) {
    const QImage picture = MovieReader::decodePicture(movie, number);
    if (picture.isNull()) return std::nullopt;
    const QPoint middle = SBStorage::getInstance().brandingOne().frameForBrandingImage(picture.size()).center().toPoint();
    const QColor pixel = picture.pixelColor(middle);
    return pixel.red() > 200 && pixel.green() < 80 && pixel.blue() > 200;
}

}  // namespace pause_on_the_stream
