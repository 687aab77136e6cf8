/*
 * Cleans server text in one pass over its code points, dropping hidden characters, folding white
 * space into single blanks and cutting at kMaxLength with an ellipsis. A surrogate pair is kept or
 * dropped whole.
 */
#include "platform/streaming/ServerText.h"

#include <algorithm>

namespace {

constexpr char16_t kEllipsis = u'\u2026';

bool isHidden(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate: return true;
    default: return false;
    }
}

}  // namespace

QString ServerText::clean(const QString& text) {
    QString out;
    out.reserve(std::min(text.size(), kMaxLength));
    // Only updated while out is shorter than kMaxLength, so truncating to it always leaves room
    // for the ellipsis.
    qsizetype fits = 0;  // how much of `out` stays if an ellipsis has to follow
    bool blank = false;  // white space seen since the last character kept
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        i += units;
        if (QChar::isSpace(c)) {
            // Leading white space sets no blank, and trailing white space never shows, since a
            // blank is written only before a kept character.
            blank = !out.isEmpty();
            continue;
        }
        if (isHidden(c)) continue;
        const qsizetype needed = (blank ? 1 : 0) + units;
        if (out.size() + needed > kMaxLength) {
            // With 254 units kept and a two-unit pair added, out reaches 256 while fits stays 254;
            // the next character cuts back to 254, so the pair goes whole and the ellipsis makes
            // 255.
            out.truncate(fits);
            out.append(QChar(kEllipsis));
            return out;
        }
        if (blank) out.append(QChar(u' '));
        blank = false;
        if (units == 2) {
            out.append(text[i - 2]);
            out.append(text[i - 1]);
        } else {
            out.append(QChar(c));
        }
        if (out.size() < kMaxLength) fits = out.size();
    }
    return out;
}
