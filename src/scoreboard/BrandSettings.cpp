/*
 * Keeps the branding image's settings. encode writes them to a map of named fields, and decode
 * reads them back with checked reads, so a missing or mistyped field yields its zero value rather
 * than failing. setBranding and brandingForKey move that map in and out of UserDefaults under the
 * caller's key. frameForBrandingImage places the image on the scoreboard canvas from its stored
 * size, margins and location.
 */
#include "scoreboard/BrandSettings.h"

#include "app/Settings.h"
#include "app/TQDevice.h"
#include "scoreboard/GeometryText.h"
#include "scoreboard/YesNoText.h"

#include <QMetaType>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {
// These are the archive's field names; renaming one makes settings stored earlier read back as
// defaults.
const QString kFrame = QStringLiteral("frame");
const QString kMargins = QStringLiteral("margins");
const QString kLocation = QStringLiteral("location");
const QString kOpacity = QStringLiteral("opacity");
const QString kSquareSize = QStringLiteral("squareSize");
const QString kIsShown = QStringLiteral("isShown");
const QString kShowOnPause = QStringLiteral("showOnPause");
const QString kImageIsFullScreen = QStringLiteral("imageIsFullScreen");
const QString kUpdatedNeeded = QStringLiteral("updatedNeeded");

// Checked reads: only a value of the field's kind counts. Numbers may come
// back from the JSON file as integers even when written as doubles.
std::optional<double> numberIn(const QVariantMap& archive, const QString& key) {
    // Integer and floating kinds all count as numbers, but infinities and NaN do not. Strings and
    // booleans do not count either, so a stored "3" reads as absent.
    const QVariant v = archive.value(key);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isfinite(d)) return d;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

QString stringIn(const QVariantMap& archive, const QString& key) {
    const QVariant v = archive.value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

bool boolIn(const QVariantMap& archive, const QString& key) {
    const QVariant v = archive.value(key);
    // A boolean is taken as it is, and a number counts as true when it is non-zero. Anything else,
    // a missing key included, reads as false.
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const auto n = numberIn(archive, key);
    return n && *n != 0.0;
}

using yes_no_text::yesNo;
}  // namespace

QRectF BrandSettings::frameForBrandingImage(const QSize& canvas) const {
    const QSizeF size = GeometryText::rectFromString(m_frame).size();  // its origin is not used
    const double w = size.width();
    const double h = size.height();
    const double W = canvas.width();
    const double H = canvas.height();
    // Full screen ignores the stored size, margins and location and covers the whole canvas.
    if (m_imageIsFullScreen) return QRectF(0, 0, W, H);

    // Margins are used as stored, with no scale factor. A 200-wide image with a right margin of 30
    // on a 1080-wide canvas puts TopRight at x = 850. Any value outside the six named locations
    // lands top left.
    const EdgeInsets m = GeometryText::edgeInsetsFromString(m_margins);
    switch (m_location) {
    case ScoreboardLocation::TopCenter: return QRectF(W / 2 - w / 2, m.top, w, h);
    case ScoreboardLocation::TopRight: return QRectF(W - w - m.right, m.top, w, h);
    case ScoreboardLocation::BottomLeft: return QRectF(m.left, H - h - m.bottom, w, h);
    case ScoreboardLocation::BottomCenter: return QRectF(W / 2 - w / 2, H - h - m.bottom, w, h);
    case ScoreboardLocation::BottomRight: return QRectF(W - w - m.right, H - h - m.bottom, w, h);
    case ScoreboardLocation::TopLeft:
    default: return QRectF(m.left, m.top, w, h);
    }
}

QRectF BrandSettings::frameForBrandingImage() const {
    return frameForBrandingImage(scoreboardCanvasSize());
}

QString BrandSettings::brandingString() const {
    QString s;
    s += QStringLiteral("brandingIsShown: %1\n").arg(yesNo(m_isShown));
    s += QStringLiteral("brandingMargins: %1\n").arg(m_margins);
    s += QStringLiteral("brandingFrame: %1\n").arg(m_frame);
    s += QStringLiteral("brandingLocation: %1\n").arg(scoreboardLocationName(m_location));
    // Opacity prints with one decimal, so 0.46 prints as 0.5.
    s += QStringLiteral("brandingOpacity: %1\n").arg(m_opacity, 0, 'f', 1);
    s += QStringLiteral("brandinbrandingSizegOpacity: %1\n").arg(m_squareSize, 0, 'f', 1);
    s += QStringLiteral("brandingImageShowOnPause: %1\n").arg(yesNo(m_showOnPause));
    s += QStringLiteral("brandingImageIsFullScreen: %1\n").arg(yesNo(m_imageIsFullScreen));
    s += QStringLiteral("brandingUpdatedNeeded: %1\n").arg(yesNo(m_updatedNeeded));
    return s;
}

QVariantMap BrandSettings::encode() const {
    // The location is stored as its integer value so that numberIn accepts it on the way back.
    return QVariantMap{
        {kFrame, m_frame},
        {kMargins, m_margins},
        {kLocation, QVariant::fromValue<qlonglong>(static_cast<int>(m_location))},
        {kOpacity, m_opacity},
        {kSquareSize, m_squareSize},
        {kIsShown, m_isShown},
        {kShowOnPause, m_showOnPause},
        {kImageIsFullScreen, m_imageIsFullScreen},
        {kUpdatedNeeded, m_updatedNeeded},
    };
}

BrandSettings BrandSettings::decode(const QVariantMap& archive) {
    BrandSettings b;
    b.m_frame = stringIn(archive, kFrame);
    b.m_margins = stringIn(archive, kMargins);
    b.m_location = ScoreboardLocation::TopLeft;
    // The location must be a whole number, so 2.5 or a missing value leaves TopLeft. The clamp
    // keeps the cast to int64 defined for huge values, and a number the conversion rejects also
    // falls back to TopLeft.
    if (const auto n = numberIn(archive, kLocation); n && std::trunc(*n) == *n)
        b.m_location = scoreboardLocationFromInteger(static_cast<int64_t>(std::clamp(*n, -1.0, 6.0)))
                           .value_or(ScoreboardLocation::TopLeft);
    // A missing or non-numeric opacity or size reads as 0.
    b.m_opacity = numberIn(archive, kOpacity).value_or(0.0);
    b.m_squareSize = numberIn(archive, kSquareSize).value_or(0.0);
    b.m_isShown = boolIn(archive, kIsShown);
    b.m_showOnPause = boolIn(archive, kShowOnPause);
    b.m_imageIsFullScreen = boolIn(archive, kImageIsFullScreen);
    b.m_updatedNeeded = boolIn(archive, kUpdatedNeeded);
    return b;
}

void BrandSettings::setBranding(const BrandSettings& branding, const QString& key, UserDefaults& defaults) {
    defaults.setObject(key, branding.encode());
}

BrandSettings BrandSettings::brandingForKey(const QString& key, UserDefaults& defaults) {
    const QVariant stored = defaults.objectForKey(key);
    // Anything other than a stored map, a missing key included, gives a default-constructed value.
    if (stored.typeId() != QMetaType::QVariantMap) return BrandSettings();
    return decode(stored.toMap());
}

QSize BrandSettings::scoreboardCanvasSize(VideoResolutionType resolution, bool landscape) {
    QSize size;
    switch (resolution) {
    case VideoResolutionType::HD1080:
    case VideoResolutionType::UHD4K:
    case VideoResolutionType::HD1080At60: size = QSize(1080, 1920); break;
    // Every resolution other than the three 1080-based ones takes the 720 x 1280 canvas.
    default: size = QSize(720, 1280); break;
    }
    // Landscape turns 1080 x 1920 into 1920 x 1080; makeWidthBigger leaves a size that is already
    // wide or square as it is.
    return landscape ? makeWidthBigger(size) : size;
}

QSize BrandSettings::scoreboardCanvasSize() {
    // Reads the current resolution and orientation on each call, so the result follows changes to
    // the settings.
    return scoreboardCanvasSize(Settings::getInstance().videoResolutionType(), TQDevice::uiOrientationIsLandscape());
}

QSize BrandSettings::makeWidthBigger(const QSize& size) {
    return size.width() >= size.height() ? size : size.transposed();
}
