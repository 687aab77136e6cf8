#include "app/Settings.h"
#include "capture/CameraPreviewGeometry.h"
#include "capture/TQCameraControls.h"
#include "platform/SecretStore.h"
#include "platform/SerialQueue.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A landscape canvas in a square view: bars above and below the picture,
// which spans y 218.75 ... 781.25.
CameraPreviewGeometry letterboxed(int64_t orientation) {
    return {QSizeF(1920, 1080), QRectF(0, 0, 1000, 1000), true, orientation};
}
// A portrait canvas in a square view: bars left and right, the picture spans x 218.75 ... 781.25.
CameraPreviewGeometry pillarboxed(int64_t orientation) {
    return {QSizeF(1080, 1920), QRectF(0, 0, 1000, 1000), true, orientation};
}

struct TouchCase {
    const char* name;
    CameraPreviewGeometry geometry;
    QPointF touch;
    bool mirrored;
    QPointF expected;
};

void PrintTo(const TouchCase& c, std::ostream* out) { *out << c.name; }

class TouchMapping : public ::testing::TestWithParam<TouchCase> {};

TEST_P(TouchMapping, DevicePoint) {
    const TouchCase& c = GetParam();
    const QPointF point = c.geometry.devicePointForTouch(c.touch, c.mirrored);
    EXPECT_NEAR(point.x(), c.expected.x(), 1e-9);
    EXPECT_NEAR(point.y(), c.expected.y(), 1e-9);
}

const QPointF kCentre(0.5, 0.5);

INSTANTIATE_TEST_SUITE_P(
    Table, TouchMapping,
    ::testing::Values(
        // A tenth in from the picture's top-left corner, in every orientation.
        TouchCase{"letterbox_landscape_left", letterboxed(3), {100, 275}, false, {0.1, 0.1}},
        TouchCase{"letterbox_landscape_right", letterboxed(4), {100, 275}, false, {0.9, 0.9}},
        TouchCase{"letterbox_portrait", letterboxed(1), {100, 275}, false, {0.9, 0.1}},
        TouchCase{"letterbox_upside_down", letterboxed(2), {100, 275}, false, {0.1, 0.9}},
        TouchCase{"pillarbox_landscape_left", pillarboxed(3), {275, 100}, false, {0.1, 0.1}},
        TouchCase{"pillarbox_landscape_right", pillarboxed(4), {275, 100}, false, {0.9, 0.9}},
        TouchCase{"pillarbox_portrait", pillarboxed(1), {275, 100}, false, {0.9, 0.1}},
        TouchCase{"pillarbox_upside_down", pillarboxed(2), {275, 100}, false, {0.1, 0.9}},
        // The picture's corners are on it.
        TouchCase{"letterbox_top_left_corner", letterboxed(3), {0, 218.75}, false, {0, 0}},
        TouchCase{"letterbox_bottom_right_corner", letterboxed(3), {1000, 781.25}, false, {1, 1}},
        // Touches on the bars, on either axis and in every orientation, act at the centre.
        TouchCase{"letterbox_bar_above_landscape", letterboxed(3), {100, 100}, false, kCentre},
        TouchCase{"letterbox_bar_below_portrait", letterboxed(1), {100, 900}, false, kCentre},
        TouchCase{"letterbox_bar_above_upside_down", letterboxed(2), {500, 200}, false, kCentre},
        TouchCase{"pillarbox_bar_left_landscape", pillarboxed(3), {100, 500}, false, kCentre},
        TouchCase{"pillarbox_bar_right_landscape_right", pillarboxed(4), {900, 500}, false, kCentre},
        TouchCase{"pillarbox_bar_left_portrait", pillarboxed(1), {200, 500}, false, kCentre},
        TouchCase{"outside_the_view", letterboxed(3), {-10, 500}, false, kCentre},
        // A view that does not start at the screen's corner.
        TouchCase{"offset_view", {QSizeF(1920, 1080), QRectF(50, 20, 1000, 1000), true, 3}, {150, 295}, false,
                  {0.1, 0.1}},
        // Mirrored touches are reflected about the view's centre.
        TouchCase{"mirrored_letterbox", letterboxed(3), {100, 275}, true, {0.9, 0.1}},
        TouchCase{"mirrored_pillarbox", pillarboxed(3), {275, 100}, true, {0.9, 0.1}},
        TouchCase{"mirrored_offset_view", {QSizeF(1920, 1080), QRectF(50, 20, 1000, 1000), true, 3}, {150, 295},
                  true, {0.9, 0.1}},
        // No mapping: a filling preview, an unknown orientation, no canvas.
        TouchCase{"fill_mode", {QSizeF(1920, 1080), QRectF(0, 0, 1000, 1000), false, 3}, {100, 275}, false, kCentre},
        TouchCase{"face_up", letterboxed(5), {100, 275}, false, kCentre},
        TouchCase{"unknown_orientation", letterboxed(0), {100, 275}, false, kCentre},
        TouchCase{"no_canvas", {QSizeF(), QRectF(0, 0, 1000, 1000), true, 3}, {100, 275}, false, kCentre}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TouchMappingGeometry, PictureIsFittedAndCentred) {
    EXPECT_EQ(letterboxed(3).pictureRect(), QRectF(0, 218.75, 1000, 562.5));
    EXPECT_EQ(pillarboxed(3).pictureRect(), QRectF(218.75, 0, 562.5, 1000));
}

TEST(TouchMappingGeometry, ControlsUseTheGivenGeometry) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("d.json"));
    MemorySecretStore secrets;
    Settings settings(defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }});
    SerialQueue queue(QStringLiteral("session queue"));
    TQCameraControls controls(queue, settings);
    controls.setPreviewGeometry([] { return pillarboxed(3); });
    EXPECT_EQ(controls.pointOfInterestForTouchPoint({275, 100}, false), QPointF(0.1, 0.1));
    EXPECT_EQ(controls.pointOfInterestForTouchPoint({100, 100}, false), kCentre);
}

}  // namespace
