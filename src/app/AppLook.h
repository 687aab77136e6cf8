#pragma once
#include <QPalette>
#include <QString>

class QApplication;

// The one look of every window: the camera screen, the board editor and its
// sub-editors, the panels, the settings and the library. A dark palette and
// one style sheet, set on the application once at start-up; windows add only
// what is theirs (a board colour, a panel's backing). Sizes in the sheet are
// in device-independent pixels, so desktop scaling keeps the text readable.
class AppLook {
public:
    AppLook() = delete;

    static QPalette palette();
    static QString styleSheet();
    // The Fusion style (it follows the palette on every desktop), the palette and the sheet.
    static void apply(QApplication& app);

    // Colours that widgets drawing their own parts share with the sheet.
    static constexpr const char* kSecondaryText = "#a1a1aa";
    static constexpr const char* kErrorText = "#ff6b5e";
};
