#pragma once
#include <QUrl>

// Where the live web page screen's view may go. Only http and https pages
// are shown: any other scheme (javascript:, file:, data:, ...) is refused. A
// link the user clicks to another site opens in the user's browser instead
// of in the view; redirects and form posts to other sites (a sign-in) stay.
// A site is the host's last two labels ("www.facebook.com" and
// "m.facebook.com" are one site); an address by number is its own site.
class WebNavigationPolicy {
public:
    enum class Decision { Allow, Refuse, OpenInBrowser };

    static Decision decide(const QUrl& target, const QUrl& page, bool linkClicked);
    static bool schemeIsAllowed(const QUrl& url);
    static bool sameSite(const QUrl& a, const QUrl& b);
    // Added to every frame before the page's own scripts, in the page's
    // world: the engine refuses every javascript: address the page's markup
    // leads to, in any type of document; where the page's own policy allows
    // no Trusted Types policy of ours, such a link's click (left or middle)
    // or form's submission is cancelled instead.
    static QString scriptAddressGuardSource();
};
