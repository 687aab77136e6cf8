#pragma once
#include <QLabel>

// The red line under an editor's fields that says why a value was not taken
// (found by tests under the name "error").
inline QLabel* makeErrorLabel() {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);  // the reasons name files and values as typed
    label->setObjectName(QStringLiteral("error"));
    label->setStyleSheet(QStringLiteral("color: #b00020"));
    return label;
}
