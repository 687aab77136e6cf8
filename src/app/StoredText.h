#pragma once
#include <QString>

// The longest texts the stores keep, one limit per kind of text, in UTF-16
// code units. A text read from storage or handed to a setter is cut to its
// limit before it is kept, so a pasted or hand-edited value of any length
// costs no more to lay out and draw than a long real one.
struct StoredText {
    static constexpr qsizetype kTeamName = 64;      // team names
    static constexpr qsizetype kTitle = 64;         // short captions: game type, score type
    static constexpr qsizetype kDescription = 256;  // descriptions, event names
    static constexpr qsizetype kCode = 64;          // colour names, edge-inset texts
    // A live-stream account's name, server link, stream key, user name and
    // password as typed into the account's fields.
    static constexpr qsizetype kAccountText = 1024;

    // The text cut to at most `limit` units, between whole characters as the
    // reader sees them. A null text stays null.
    static QString capped(const QString& text, qsizetype limit);

    // What an edit of a capped field keeps: `after` when it is no longer than
    // the limit, or than `before` (a stored text already past the limit is
    // kept whole and may be shortened, never cut); else `after` cut between
    // whole characters to the longer of the two.
    static QString edited(const QString& before, const QString& after, qsizetype limit);
};
