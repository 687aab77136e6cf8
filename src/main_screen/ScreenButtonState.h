#pragma once
#include <QString>

// How one button of the camera screen looks.
struct ScreenButtonState {
    QString image;          // normal state
    QString selectedImage;  // empty: the normal image
    bool selected = false;
    bool enabled = true;
    bool hidden = false;
    bool darkensWhenTouched = true;
};
