#pragma once
#include <QList>
#include <QString>
#include <QVariantMap>
#include <cstdint>

// Text attributes (font, colour ...) over a range of characters of an attributed text.
struct AttributedTextRun {
    int64_t location = 0;
    int64_t length = 0;
    QVariantMap attributes;
    bool operator==(const AttributedTextRun&) const = default;
};

// Text with attributed ranges; characters outside every run use the label's own look.
struct AttributedText {
    QString text;
    QList<AttributedTextRun> runs;
    bool operator==(const AttributedText&) const = default;
};
