// The preview's caption names cameras and says what failed in the device's
// own words: markup in them is shown as written, never drawn.
#include "capture/CameraPreviewView.h"
#include "support/ShownText.h"

#include <gtest/gtest.h>

TEST(CameraPreviewView, TheCaptionShowsMarkupAsWritten) {
    const QString markup = shown_text::hostileMarkup();
    CameraPreviewView view;
    view.resize(640, 360);
    view.setCaption(markup);
    EXPECT_TRUE(view.captionVisible());
    EXPECT_TRUE(shown_text::showsAsWritten(view, markup)) << shown_text::inWindow(view).join(" | ").toStdString();
}
