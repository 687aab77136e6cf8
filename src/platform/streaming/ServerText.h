#pragma once
#include <QString>

// Text a server sends (status descriptions and codes, error strings) made fit
// for a log line or the screen. A server may send megabytes, line breaks that
// fake log lines, terminal escapes or bidi overrides that turn text around;
// none of that may reach the user as it is.
class ServerText {
public:
    // The most characters (UTF-16 units) a cleaned text holds, its ellipsis included.
    static constexpr qsizetype kMaxLength = 256;

    // `text` on one line: each run of white space (line breaks, tabs and the
    // Unicode separators included) becomes one blank, the ends are trimmed,
    // other control and format characters (escapes, bidi overrides, zero-width
    // ones) and unpaired surrogates are dropped, and a longer text is cut to
    // kMaxLength with "…" at its end. A pair of surrogates is never split.
    static QString clean(const QString& text);
};
