#include "remote/RemoteProtocolVersion.h"

#include <QList>
#include <QStringView>

namespace {

// The leading digits of a part without its leading zeros: compared by length,
// then digit by digit, numbers of any size compare without a conversion.
QStringView significantDigits(QStringView part) {
    qsizetype end = 0;
    while (end < part.size() && part[end] >= u'0' && part[end] <= u'9') ++end;
    qsizetype start = 0;
    while (start < end && part[start] == u'0') ++start;
    return part.mid(start, end - start);
}

std::strong_ordering compareParts(QStringView a, QStringView b) {
    const QStringView x = significantDigits(a), y = significantDigits(b);
    if (x.size() != y.size()) return x.size() <=> y.size();
    for (qsizetype i = 0; i < x.size(); ++i)
        if (x[i] != y[i]) return x[i].unicode() <=> y[i].unicode();
    return std::strong_ordering::equal;
}

}  // namespace

namespace RemoteProtocolVersion {

std::strong_ordering compare(const QString& a, const QString& b) {
    const QList<QStringView> x = QStringView(a).split(u'.'), y = QStringView(b).split(u'.');
    for (qsizetype i = 0; i < qMax(x.size(), y.size()); ++i) {
        const std::strong_ordering order =
            compareParts(i < x.size() ? x[i] : QStringView(), i < y.size() ? y[i] : QStringView());
        if (order != std::strong_ordering::equal) return order;
    }
    return std::strong_ordering::equal;
}

bool isOlderThanCurrent(const QString& version) { return compare(version, QString::fromLatin1(kCurrent)) < 0; }

}  // namespace RemoteProtocolVersion
