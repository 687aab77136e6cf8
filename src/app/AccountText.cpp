/*
 * Applies the account character rule to single code points and to whole texts. Both text functions
 * go through forEachCharacter, which joins a high surrogate and the low one after it into one code
 * point. It passes a lone surrogate with zero units, so either function refuses it before allows
 * is asked.
 */
#include "app/AccountText.h"

namespace {
bool between(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

// Calls `each` with every character and whether it stands whole (a lone
// surrogate does not); stops when `each` returns false.
template <typename Each>
void forEachCharacter(const QString& text, Each each) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (!each(QChar::surrogateToUcs4(c, text.at(i + 1)), i, 2)) return;
            ++i;
        } else if (!each(c.unicode(), i, c.isSurrogate() ? 0 : 1)) {
            return;
        }
    }
}
}  // namespace

bool AccountText::allows(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate:
        return false;
    default:
        break;
    }
    if (between(c, 0x202A, 0x202E) || between(c, 0x2066, 0x2069)) return false;  // embeddings, overrides, isolates
    if (between(c, 0x206A, 0x206F)) return false;                                // deprecated shaping controls
    if (c == 0xFEFF || between(c, 0xFFF9, 0xFFFB)) return false;                 // byte order mark, annotations
    return true;
}

bool AccountText::accepts(const QString& text) {
    bool all = true;
    forEachCharacter(text, [&](char32_t c, qsizetype, int units) {
        // The walk stops at the first refused character, so all ends false; an empty text is never
        // walked and stays accepted.
        all = units > 0 && allows(c);
        return all;
    });
    return all;
}

QString AccountText::allowedPart(const QString& text) {
    if (accepts(text)) return text;
    QString kept;
    kept.reserve(text.size());
    forEachCharacter(text, [&](char32_t c, qsizetype at, int units) {
        // Copies the character's own units, two for a surrogate pair, so the kept text is never
        // re-encoded.
        if (units > 0 && allows(c)) kept += text.mid(at, units);
        return true;
    });
    return kept;
}
