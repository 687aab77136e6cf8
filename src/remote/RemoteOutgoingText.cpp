/*
 * Prepares texts the camera writes to the remote. clean swaps the two separators and control
 * characters one for one. cutToBytes trims to a UTF-8 byte budget at grapheme boundaries.
 * shareBytes splits one budget among several texts, shortest first.
 */
#include "remote/RemoteOutgoingText.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <numeric>

namespace RemoteOutgoingText {

QString clean(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c == u';') c = QChar(kSemicolonReplacement);
        else if (c == u':') c = QChar(kColonReplacement);
        else if (c.category() == QChar::Other_Control) c = QChar(u' ');
    }
    return out;
}

QString cutToBytes(const QString& text, int64_t maxBytes) {
    if (maxBytes <= 0) return QString();
    // A text that already fits comes back whole without walking boundaries.
    if (text.toUtf8().size() <= maxBytes) return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    int64_t bytes = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
        bytes += QStringView(text).mid(kept, next - kept).toUtf8().size();
        // Stops at the first cluster that overflows: with 3 bytes, "a" followed by a three-byte e
        // plus combining accent keeps only "a".
        if (bytes > maxBytes) break;
        kept = next;
    }
    return text.left(kept);
}

std::vector<int64_t> shareBytes(const std::vector<int64_t>& lengths, int64_t budget) {
    std::vector<int64_t> shares(lengths.size(), 0);
    std::vector<size_t> order(lengths.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lengths[a] < lengths[b]; });
    int64_t left = std::max<int64_t>(budget, 0);
    for (size_t i = 0; i < order.size(); ++i) {
        // Each text takes at most an even split of what is left: lengths 100, 10, 50 with budget
        // 90 get 40, 10, 40.
        const int64_t share = left / int64_t(order.size() - i);
        shares[order[i]] = std::clamp<int64_t>(lengths[order[i]], 0, share);
        left -= shares[order[i]];
    }
    return shares;
}

}  // namespace RemoteOutgoingText
