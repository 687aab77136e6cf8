#pragma once
#include <QString>

// The control strips' buttons: rounded corners, slightly see-through over the camera
// picture, and the amber look of a selected (checked) button.
inline QString panelButtonStyleSheet() {
    return QStringLiteral(
        "QPushButton { border-radius: 5px; padding: 6px 10px; color: white;"
        " background-color: rgba(58, 58, 60, 230); }"
        "QPushButton:checked { background-color: rgba(255, 196, 0, 230); color: black; }"
        "QPushButton:focus { border: 2px solid #4A90E2; }"
        "QLabel { color: white; }");
}
