#include "app/StoredText.h"

#include <QTextBoundaryFinder>
#include <algorithm>

QString StoredText::capped(const QString& text, qsizetype limit) {
    if (limit < 0) limit = 0;
    if (text.size() <= limit) return text;
    // Whether `limit` is a boundary depends only on what comes before it and
    // the character at it (up to two units); the rest of a huge text need not
    // be scanned.
    const QString head = text.left(limit + 2);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    finder.setPosition(limit);
    qsizetype cut = limit;
    if (!finder.isAtBoundary()) cut = std::max<qsizetype>(finder.toPreviousBoundary(), 0);
    // One character longer than the limit on its own: cut it, but never
    // inside a surrogate pair.
    if (cut == 0) {
        cut = limit;
        if (cut > 0 && head[cut - 1].isHighSurrogate()) --cut;
    }
    return text.left(cut);
}

QString StoredText::edited(const QString& before, const QString& after, qsizetype limit) {
    return capped(after, std::max(limit, before.size()));
}
