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
    // The link's address as the browser parses it, not its attribute text:
    // the parser drops tabs, line breaks and leading blanks, so
    // "java&#9;script:" is a javascript: link too. SVG links, image-map areas
    // and links inside shadow trees run such links as well, so the whole path
    // of the click is looked at. Runs in a world of its own, where the page
    // cannot replace URL.
    return QStringLiteral(
        "(function () {\n"
        "  function runsScript(node) {\n"
        "    if (!node || !node.getAttribute || !/^(a|area)$/i.test(node.localName)) return false;\n"
        "    var href = node.getAttribute('href');\n"
        "    if (href === null) href = node.getAttributeNS('http://www.w3.org/1999/xlink', 'href');\n"
        "    if (href === null) return false;\n"
        "    try {\n"
        "      return new URL(href, document.baseURI).protocol === 'javascript:';\n"
        "    } catch (e) {\n"
        "      return false;\n"
        "    }\n"
        "  }\n"
        "  window.addEventListener('click', function (event) {\n"
        "    var path = event.composedPath ? event.composedPath() : [event.target];\n"
        "    if (path.some(runsScript)) {\n"
        "      event.preventDefault();\n"
        "      event.stopImmediatePropagation();\n"
        "    }\n"
        "  }, true);\n"
        "})();\n");
}
