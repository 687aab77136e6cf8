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
    // that is taken out again (the policy stays), at once as the document is
    // made, before the parser meets a frame. The <meta> is made in the XHTML
    // namespace, so that SVG and XML documents take it as well.
    // Where the page's own Content-Security-Policy allows no policy named
    // "default" (trusted-types none, or other names only), turning the
    // checks on would refuse the page's own scripts their strings; there a
    // click (left or middle) on a link or a submission whose address is javascript: is
    // cancelled before the engine follows it, also inside closed shadow
    // trees the page attaches.
    return QStringLiteral(
        "(function () {\n"
        "  var xhtml = 'http://www.w3.org/1999/xhtml';\n"
        "  function requireTrustedTypes() {\n"
        "    var head = document.createElementNS(xhtml, 'head');\n"
        "    var meta = document.createElementNS(xhtml, 'meta');\n"
        "    meta.setAttribute('http-equiv', 'Content-Security-Policy');\n"
        "    meta.setAttribute('content', \"require-trusted-types-for 'script'\");\n"
        "    head.appendChild(meta);\n"
        "    var root = document.documentElement;\n"
        "    if (!root) {\n"
        "      // Before the parser has made the root: a root of our own for that moment, so that\n"
        "      // the policy holds before the parser meets the page's first frame or script.\n"
        "      root = document.createElementNS(xhtml, 'html');\n"
        "      root.appendChild(head);\n"
        "      document.appendChild(root);\n"
        "      document.removeChild(root);\n"
        "      return;\n"
        "    }\n"
        "    root.appendChild(head);\n"
        "    root.removeChild(head);\n"
        "  }\n"
        "  var factory = window.trustedTypes;\n"
        "  if (factory && factory.createPolicy) {\n"
        "    var same = function (value) { return value; };\n"
        "    try {\n"
        "      factory.createPolicy('default', {\n"
        "        createHTML: same,\n"
        "        createScriptURL: same,\n"
        "        createScript: function (value, type, sink) { return sink === 'Location href' ? null : value; }\n"
        "      });\n"
        "      requireTrustedTypes();\n"
        "      return;\n"
        "    } catch (e) {\n"
        "      // The page's policy names leave no room for ours.\n"
        "    }\n"
        "  }\n"
        "  function isScriptAddress(address) {\n"
        "    try {\n"
        "      return new URL(address, document.baseURI).protocol === 'javascript:';\n"
        "    } catch (e) {\n"
        "      return false;\n"
        "    }\n"
        "  }\n"
        "  function linkAddress(node) {\n"
        "    if (node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement)\n"
        "      return node.hasAttribute('href') ? node.getAttribute('href') : null;\n"
        "    if (node instanceof SVGAElement) return node.href.animVal;\n"
        "    return null;\n"
        "  }\n"
        "  // The nearest link on the click's way is the one the engine would follow.\n"
        "  function refuseScriptLink(event) {\n"
        "    var path = event.composedPath();\n"
        "    for (var i = 0; i < path.length; ++i) {\n"
        "      var address = linkAddress(path[i]);\n"
        "      if (address === null) continue;\n"
        "      if (isScriptAddress(address)) event.preventDefault();\n"
        "      return;\n"
        "    }\n"
        "  }\n"
        "  function refuseScriptSubmission(event) {\n"
        "    var by = event.submitter;\n"
        "    var address = by && by.hasAttribute('formaction') ? by.getAttribute('formaction')\n"
        "                                                       : event.target.getAttribute('action');\n"
        "    if (address !== null && isScriptAddress(address)) event.preventDefault();\n"
        "  }\n"
        "  // A middle click follows a link too (auxclick).\n"
        "  window.addEventListener('click', refuseScriptLink, true);\n"
        "  window.addEventListener('auxclick', refuseScriptLink, true);\n"
        "  window.addEventListener('submit', refuseScriptSubmission, true);\n"
        "  // A closed tree hides its links from the window's listener, not from its own.\n"
        "  var attachShadow = Element.prototype.attachShadow;\n"
        "  Element.prototype.attachShadow = function (init) {\n"
        "    var root = attachShadow.call(this, init);\n"
        "    root.addEventListener('click', refuseScriptLink, true);\n"
        "    root.addEventListener('auxclick', refuseScriptLink, true);\n"
        "    root.addEventListener('submit', refuseScriptSubmission, true);\n"
        "    return root;\n"
        "  };\n"
        "})();\n");
}
