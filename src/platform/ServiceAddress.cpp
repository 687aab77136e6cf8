/*
 * Checks whether a URL may serve as a service address, by its scheme, host and parts.
 */
#include "platform/ServiceAddress.h"

namespace service_address {

bool isHttpsOrLoopback(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    // This is an exact host match, so localhost or ::1 over http are refused.
    return scheme == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1");
}

bool isServiceBase(const QUrl& url) {
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) return false;
    return isHttpsOrLoopback(url);
}

}  // namespace service_address
