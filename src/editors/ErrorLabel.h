#pragma once
#include <QLabel>

// The red line under an editor's fields that says why a value was not taken
// (found by tests under the name "error").
inline QLabel* makeErrorLabel() {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);  // the reasons name files and values as typed
    label->setObjectName(QStringLiteral("error"));
    label->setStyleSheet(QStringLiteral("color: #b00020"));
    // A long reason (one naming a file) wraps inside the window's width: it never
    // widens the window, whose size is remembered as the user's.
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}
