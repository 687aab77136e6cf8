#pragma once
#include <functional>

class QAbstractButton;
class QWidget;

// Escape in a window, or in one page of it, does what its cancel button does
// (Cancel, Back, Done: its way out that changes nothing further): a click on
// that button, and only while the button is shown and enabled; while it is
// dimmed Escape does nothing, as a click would. An Escape that the focused
// control uses itself (a field's, an open list's) never gets here: only one
// that came up to `scope` unused. GUI thread; it lives as long as `scope`.
namespace EscapeButton {
// `button` names the cancel button of the moment; none: Escape goes on to what
// holds `scope` (the window's own cancel button, a dialog's reject).
void attach(QWidget& scope, std::function<QAbstractButton*()> button);
void attach(QWidget& scope, QAbstractButton& button);
}  // namespace EscapeButton
