#include "live/WebNavigationPolicy.h"

#include <QHostAddress>
#include <QStringList>

namespace {
QString siteOf(const QUrl& url) {
    const QString host = url.host().toLower();
    if (QHostAddress address; address.setAddress(host)) return host;
    const QStringList labels = host.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (labels.size() <= 2) return labels.join(QLatin1Char('.'));
    return labels.mid(labels.size() - 2).join(QLatin1Char('.'));
}
}  // namespace

bool WebNavigationPolicy::schemeIsAllowed(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

bool WebNavigationPolicy::sameSite(const QUrl& a, const QUrl& b) {
    const QString site = siteOf(a);
    return !site.isEmpty() && site == siteOf(b);
}

WebNavigationPolicy::Decision WebNavigationPolicy::decide(const QUrl& target, const QUrl& page, bool linkClicked) {
    if (!schemeIsAllowed(target)) return Decision::Refuse;
    if (linkClicked && !sameSite(target, page)) return Decision::OpenInBrowser;
    return Decision::Allow;
}

QString WebNavigationPolicy::scriptLinkGuardSource() {
    return QStringLiteral(
        "window.addEventListener('click', function (event) {\n"
        "  var link = event.target && event.target.closest ? event.target.closest('a[href]') : null;\n"
        "  if (link && /^\\s*javascript:/i.test(link.getAttribute('href'))) {\n"
        "    event.preventDefault();\n"
        "    event.stopImmediatePropagation();\n"
        "  }\n"
        "}, true);\n");
}
