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

QString WebNavigationPolicy::scriptAddressGuardSource() {
    // The engine asks the view about no javascript: address: it runs it
    // inside the page, however markup led there (a link, an SVG animation of
    // one, a form's action, a button's formaction, a link in a closed shadow
    // tree). Under Trusted Types the engine itself checks such an address
    // with the page's default policy before running it, so: a default policy
    // that passes everything else through unchanged and refuses that one
    // sink, and the policy that turns the checks on, given through a <meta>
    // that is taken out again (the policy stays). A page whose own policy
    // names leave no room for ours keeps its own rules.
    return QStringLiteral(
        "(function () {\n"
        "  var factory = window.trustedTypes;\n"
        "  if (!factory || !factory.createPolicy) return;\n"
        "  var same = function (value) { return value; };\n"
        "  try {\n"
        "    factory.createPolicy('default', {\n"
        "      createHTML: same,\n"
        "      createScriptURL: same,\n"
        "      createScript: function (value, type, sink) { return sink === 'Location href' ? null : value; }\n"
        "    });\n"
        "  } catch (e) {\n"
        "    return;\n"
        "  }\n"
        "  function require(root) {\n"
        "    var head = document.createElement('head');\n"
        "    var meta = document.createElement('meta');\n"
        "    meta.httpEquiv = 'Content-Security-Policy';\n"
        "    meta.content = \"require-trusted-types-for 'script'\";\n"
        "    head.appendChild(meta);\n"
        "    root.appendChild(head);\n"
        "    root.removeChild(head);\n"
        "  }\n"
        "  if (document.documentElement) {\n"
        "    require(document.documentElement);\n"
        "    return;\n"
        "  }\n"
        "  // Before the parser has made the root: as soon as it has, before any script of the page runs.\n"
        "  var watch = new MutationObserver(function () {\n"
        "    if (!document.documentElement) return;\n"
        "    watch.disconnect();\n"
        "    require(document.documentElement);\n"
        "  });\n"
        "  watch.observe(document, {childList: true});\n"
        "})();\n");
}
