#pragma once
#include <QString>
#include <functional>

class QWidget;

// The progress HUD that an album transfer shows on its parent view: a spinner
// while it works, then either a message with one button or a result with an
// image that hides itself. Every call comes on the GUI thread. A call that
// changes "the HUD on `view`" does nothing when that view carries none.
class AlbumTransferHud {
public:
    virtual ~AlbumTransferHud() = default;

    // Adds a spinner HUD to `view`: white content on a dark grey bezel, at
    // least 175 x 125, with `text`.
    virtual void showProgress(QWidget* view, const QString& text) = 0;
    // Turns the HUD on `view` into text only, with `details` below and one
    // button titled `buttonTitle` that runs `action`.
    virtual void showMessage(QWidget* view, const QString& text, const QString& details,
                             const QString& buttonTitle, std::function<void()> action) = 0;
    // Turns the HUD on `view` into the template image `imageName` tinted with
    // the content colour, with the texts; it ignores clicks and hides itself,
    // animated, after `hideAfter` seconds.
    virtual void showResult(QWidget* view, const QString& imageName, const QString& text, const QString& details,
                            double hideAfter) = 0;
    // Hides the HUD on `view`, animated.
    virtual void hide(QWidget* view) = 0;

    // The HUD transfers use unless they are given one: TQAlertTransferHud
    // unless another was installed. A caller that wants a transfer's messages
    // in its own progress HUD (the recording's "Saving...") opens it here.
    static AlbumTransferHud& standard();
    static void setStandard(AlbumTransferHud* hud);  // null: back to the default; the caller keeps ownership
};
