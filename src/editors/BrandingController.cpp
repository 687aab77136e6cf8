/*
 * Edits a copy of one branding record. The constructor turns the record's margins, square size and
 * opacity into clamped editor fields, and the typed and slider setters change only those fields.
 * refreshFrame writes them back into the record, and save runs it. done and leave each save once
 * and hand the result to the completion. follow merges a newer held record into what the user left
 * alone.
 */
#include "editors/BrandingController.h"

#include "app/OrientedImage.h"
#include "editors/ImageFileLoader.h"
#include "platform/StoreFollowing.h"
#include "scoreboard/GeometryText.h"

#include <algorithm>
#include <cmath>

namespace {
// Blank text counts as 0, while non-numbers and infinities give nullopt. For example "  12.5 "
// gives 12.5, "" gives 0 and "abc" gives nullopt.
std::optional<double> numberIn(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return 0.0;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}
}  // namespace

// The same normalisation runs for every record follow compares, so loaded and stored values are
// shaped alike.
BrandingController::BrandingController(const BrandSettings& record, const QImage& image, const QSize& canvas,
                                       Complete complete)
    : m_record(record), m_loaded(record), m_image(image), m_canvas(canvas), m_complete(std::move(complete)) {
    const EdgeInsets m = GeometryText::edgeInsetsFromString(record.margins());
    // Margins are truncated and clamped to the canvas side, and non-finite margins become 0. On a
    // 1920x1080 canvas a top margin of 1500.7 becomes 1080.
    const auto fit = [](double v, double limit) {
        return std::isfinite(v) ? std::clamp(std::trunc(v), 0.0, limit) : 0.0;
    };
    const double W = canvas.width(), H = canvas.height();
    m_margins = {fit(m.top, H), fit(m.left, W), fit(m.right, W), fit(m.bottom, H)};
    const double size = std::isfinite(record.squareSize()) ? record.squareSize() : 200.0;
    // The upper bound is never below kMinSize, so the clamp range stays valid even for a canvas
    // narrower than 10.
    m_squareSize = std::clamp(static_cast<int>(std::lround(size)), kMinSize, std::max(kMinSize, sizeMaximum()));
    const double opacity = std::isfinite(record.opacity()) ? record.opacity() : 0.85;
    // A stored 0.853 becomes lround(85.3) = 85 percent.
    m_opacityPercent = std::clamp(static_cast<int>(std::lround(opacity * 100)), 0, 100);
    // Only save sets this flag again, so the record handed back on close carries it set.
    m_record.setUpdatedNeeded(false);
    setFullScreen(m_record.imageIsFullScreen());
}

// Normalises the last-seen record and the held one through throwaway controllers with no
// completion. Each shown value then follows the change from the one to the other unless the user
// changed it here.
void BrandingController::follow(const BrandSettings& held) {
    // The values this editor shows, as it showed the record last looked at and as it
    // would show the record held now.
    const BrandingController loaded(m_loaded, m_image, m_canvas, {});
    const BrandingController stored(held, m_image, m_canvas, {});
    const auto followValue = [](auto& shown, auto was, const auto& now) { StoreFollowing::follow(shown, was, now); };
    followValue(m_margins, loaded.m_margins, stored.m_margins);
    followValue(m_squareSize, loaded.m_squareSize, stored.m_squareSize);
    followValue(m_opacityPercent, loaded.m_opacityPercent, stored.m_opacityPercent);
    // The remaining record fields are merged the same way, field by field, on their encoded maps.
    QVariantMap shownFields = m_record.encode(), loadedFields = loaded.m_record.encode();
    StoreFollowing::followFields(shownFields, loadedFields, stored.m_record.encode());
    m_record = BrandSettings::decode(shownFields);
    // The next follow compares against this record.
    m_loaded = held;
}

void BrandingController::selectLocation(ScoreboardLocation location) {
    if (isValidLocation(location)) m_record.setLocation(location);
}

// Which margins apply depends on the location's number: 0 to 2 use top, 3 to 5 use bottom, 0, 1, 3
// and 4 use left, and 2 and 5 use right. Location 1, for example, shows top and left.
bool BrandingController::marginShown(MarginSide side) const {
    const int l = static_cast<int>(m_record.location());
    switch (side) {
    case MarginSide::Top: return l <= 2;
    case MarginSide::Bottom: return l >= 3;
    case MarginSide::Left: return l == 0 || l == 1 || l == 3 || l == 4;
    case MarginSide::Right: return l == 2 || l == 5;
    }
    return false;
}

Result<> BrandingController::typeMargin(MarginSide side, const QString& text) {
    const double limit = side == MarginSide::Top || side == MarginSide::Bottom ? m_canvas.height() : m_canvas.width();
    const std::optional<double> value = numberIn(text);
    // On a 1920x1080 canvas a bottom margin of "1200" is refused. "12.5" is kept with its
    // fraction, unlike the constructor, which truncates.
    if (!value || *value < 0 || *value > limit) return Result<>::failure(QStringLiteral("Type a margin from 0 to %1.").arg(limit));
    m_margins[static_cast<size_t>(side)] = *value;
    return {};
}

Result<> BrandingController::typeSize(const QString& text) {
    const std::optional<double> value = numberIn(text);
    // Fractions are cut by the cast, and setSize lifts small values to kMinSize, so "3" gives 10.
    // In full screen the text is accepted but changes nothing.
    if (!value || *value < 0) return Result<>::failure(QStringLiteral("Type a size from %1 to %2.").arg(kMinSize).arg(sizeMaximum()));
    // Above the slider's end it is the slider's end.
    setSize(static_cast<int>(std::min(*value, static_cast<double>(sizeMaximum()))));
    return {};
}

void BrandingController::setSize(int size) {
    // Full-screen pictures have no square size to edit.
    if (m_record.imageIsFullScreen()) return;
    m_squareSize = std::clamp(size, kMinSize, std::max(kMinSize, sizeMaximum()));
}

Result<> BrandingController::typeOpacity(const QString& text) {
    const std::optional<double> value = numberIn(text);
    if (!value || *value < 0) return Result<>::failure(QStringLiteral("Type an opacity from 0 to 100 percent."));
    // "150" gives 100 and "42.9" gives 42.
    setOpacityPercent(static_cast<int>(std::min(*value, 100.0)));
    return {};
}

void BrandingController::setOpacityPercent(int percent) { m_opacityPercent = std::clamp(percent, 0, 100); }

void BrandingController::setFullScreen(bool on) { m_record.setImageIsFullScreen(on); }

Result<> BrandingController::chooseImageFile(const QString& path, bool asPhoto) {
    const Result<QImage> loaded = ImageFileLoader::load(path);
    // A failed load returns the loader's message and leaves the picture and the changed flag
    // alone.
    if (!loaded) return loaded.error();
    chooseImage(loaded.value(), asPhoto);
    return {};
}

void BrandingController::chooseImage(const QImage& upright, bool asPhoto) {
    if (upright.isNull()) return;
    if (asPhoto) {
        // The square's side is at most 1200 and no wider than the picture. A 900-pixel-wide photo
        // gives a 900 by 900 square.
        const double side = std::min<double>(kPhotoSide, upright.width());
        const OrientedImage picture(upright);
        m_image = picture.cropImage(QRectF(QPointF(0, 0), picture.size()), QSizeF(side, side));
    } else {
        m_image = upright;
    }
    // This is set for any non-null picture, even one equal to the old picture.
    m_imageChanged = true;
}

void BrandingController::refreshFrame() {
    // The picture fitted into the square; the record keeps only its size.
    QRectF frame(0, 0, m_squareSize, m_squareSize);
    // With no picture, the frame is the full square.
    if (!m_image.isNull()) frame = OrientedImage(m_image).frameThatImageFitsInsideRect(frame);
    m_record.setFrame(GeometryText::stringFromRect(frame));
    m_record.setSquareSize(m_squareSize);
    m_record.setOpacity(m_opacityPercent / 100.0);
    // The array is stored as top, left, right, bottom, but it is passed here in EdgeInsets order,
    // with bottom before right.
    m_record.setMargins(GeometryText::stringFromEdgeInsets(EdgeInsets{
        margin(MarginSide::Top), margin(MarginSide::Left), margin(MarginSide::Bottom), margin(MarginSide::Right)}));
}

QRectF BrandingController::imageRectOnCanvas() const {
    // Works on a copy so this const method can show unsaved edits without touching the record.
    BrandingController copy = *this;
    copy.refreshFrame();
    return copy.m_record.frameForBrandingImage(m_canvas);
}

void BrandingController::save() {
    refreshFrame();
    m_record.setUpdatedNeeded(true);
}

void BrandingController::done() {
    // The guard makes the completion run at most once, whichever of done and leave comes first.
    if (m_closed) return;
    m_closed = true;
    save();
    if (m_complete) m_complete(true, m_record, m_image, m_imageChanged);
}

void BrandingController::leave() {
    if (m_closed) return;
    m_closed = true;
    // Leaving still saves, so the edited values go back with done set to false.
    save();
    if (m_complete) m_complete(false, m_record, m_image, m_imageChanged);
}
