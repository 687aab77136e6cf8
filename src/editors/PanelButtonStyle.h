#pragma once
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <algorithm>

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

// A dark backing behind a strip of the given widget class, as the game-clock panel has:
// the white captions stay readable over a bright picture. The strip needs
// Qt::WA_StyledBackground for it to be drawn.
inline QString panelBackingStyleSheet(const char* className) {
    return QStringLiteral("%1 { background: rgba(0, 0, 0, 140); border-radius: 6px; }").arg(QLatin1String(className));
}

// Keeps a button at least as wide as the widest title it will show, so that a narrow
// container squeezes the spacing, never the title ("-10s" must not read "10").
inline void fitToTitles(QPushButton& button, const QStringList& titles) {
    button.ensurePolished();
    const QString shown = button.text();
    int widest = button.sizeHint().width();
    for (const QString& title : titles) {
        button.setText(title);
        widest = std::max(widest, button.sizeHint().width());
    }
    button.setText(shown);
    button.setMinimumWidth(widest);
}
