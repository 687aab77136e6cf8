#pragma once
#include <QUrl>

// Addresses of the web services the program talks to: https, or plain http
// only to 127.0.0.1, where the tests' local servers listen. Nothing else is
// ever sent a request, a password or a token.
namespace service_address {

// A valid address with a host, over https or http to 127.0.0.1.
bool isHttpsOrLoopback(const QUrl& url);
// The same, as the base of a service's requests: no user name or password,
// query or fragment of its own.
bool isServiceBase(const QUrl& url);

}  // namespace service_address
