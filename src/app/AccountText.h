#pragma once
#include <QString>

// The characters a live-stream account's texts (its name, server link, stream
// key, user name and password) may hold: one rule for the account's fields,
// which leave the others out as they are typed or pasted, and for the readers
// of account links, which refuse a text holding one. What a field keeps, a
// link carries back.
//
// Left out: control characters (line breaks, tabs), line and paragraph
// separators, the explicit direction controls (embeddings, overrides,
// isolates and their ends) and the deprecated shaping controls, which could
// rearrange or hide the text around a quoted name; the byte order mark and the
// interlinear annotation marks, which text tools drop or hide; and a half of
// a surrogate pair alone. Kept: every letter, mark and blank of any script, and
// the format characters words are written with (soft hyphen, the joiners, the
// word joiner, the left-to-right, right-to-left and Arabic letter marks).
struct AccountText {
    static bool allows(char32_t character);
    // True when every character of the text is allowed.
    static bool accepts(const QString& text);
    // The text without the characters the rule leaves out.
    static QString allowedPart(const QString& text);
};
