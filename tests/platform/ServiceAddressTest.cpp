// Which addresses a web service may be reached at.
#include "platform/ServiceAddress.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase {
    const char* address;
    bool reachable;  // isHttpsOrLoopback
    bool base;       // isServiceBase
};

TEST(ServiceAddress, HttpsOrPlainHttpToTheLoopbackOnly) {
    const AddressCase cases[] = {
        {"https://api.example.com/v1", true, true},
        {"HTTPS://api.example.com", true, true},
        {"http://127.0.0.1:8080/api", true, true},
        {"http://localhost:8080", false, false},
        {"http://api.example.com", false, false},
        {"http://127.0.0.2", false, false},
        {"ftp://127.0.0.1", false, false},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"https://", false, false},
        {"", false, false},
        {"https://user:secret@api.example.com", true, false},
        {"https://api.example.com/?key=1", true, false},
        {"https://api.example.com/#x", true, false},
    };
    for (const AddressCase& c : cases) {
        const QUrl url(QString::fromLatin1(c.address));
        EXPECT_EQ(service_address::isHttpsOrLoopback(url), c.reachable) << c.address;
        EXPECT_EQ(service_address::isServiceBase(url), c.base) << c.address;
    }
}

}  // namespace
