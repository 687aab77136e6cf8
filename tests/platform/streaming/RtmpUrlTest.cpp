/*
 * Checks RtmpUrl::parse against a table of URLs: each valid case gives the TLS flag, host, port,
 * application, stream name and tcUrl it must produce, and each invalid case expects no value.
 */
#include "platform/streaming/RtmpUrl.h"

#include <gtest/gtest.h>

namespace {

// The fields after valid are compared only when valid is true.
struct UrlCase {
    const char* url;
    bool valid;
    bool tls;
    const char* host;
    int port;
    const char* app;
    const char* stream;
    const char* tcUrl;
};

void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.url; }

class RtmpUrlParse : public ::testing::TestWithParam<UrlCase> {};

}  // namespace

TEST_P(RtmpUrlParse, SplitsHostApplicationAndStreamName) {
    const UrlCase c = GetParam();
    const auto url = RtmpUrl::parse(c.url);
    ASSERT_EQ(url.has_value(), c.valid) << c.url;
    if (!c.valid) return;
    EXPECT_EQ(url->tls, c.tls);
    EXPECT_EQ(url->host.toStdString(), c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->app.toStdString(), c.app);
    EXPECT_EQ(url->streamName.toStdString(), c.stream);
    EXPECT_EQ(url->tcUrl().toStdString(), c.tcUrl);
}

// The valid cases show the rules. The port defaults to 1935 for rtmp and 443 for rtmps, and tcUrl
// leaves it out only when it is the default. The scheme is matched without regard to case and
// written lowercase, and user info is dropped. IPv6 brackets are removed from host but kept in
// tcUrl. The last path segment, query included, is the stream name and the rest is the
// application. The invalid cases cover another scheme, no application or stream, no host, and a
// port out of range or not numeric. Cases are named by index because URLs contain characters a
// test name cannot.
INSTANTIATE_TEST_SUITE_P(
    Urls, RtmpUrlParse,
    ::testing::Values(
        UrlCase{"rtmp://a.rtmp.youtube.com/live2/abcd-1234", true, false, "a.rtmp.youtube.com", 1935, "live2",
                "abcd-1234", "rtmp://a.rtmp.youtube.com/live2"},
        UrlCase{"rtmps://live-api-s.facebook.com:443/rtmp/FB-1?s_bl=1&a=x", true, true, "live-api-s.facebook.com", 443,
                "rtmp", "FB-1?s_bl=1&a=x", "rtmps://live-api-s.facebook.com/rtmp"},
        UrlCase{"rtmp://10.0.0.5:1936/app/inst/key", true, false, "10.0.0.5", 1936, "app/inst", "key",
                "rtmp://10.0.0.5:1936/app/inst"},
        UrlCase{"RTMP://user:pw@host/app/key", true, false, "host", 1935, "app", "key", "rtmp://host/app"},
        UrlCase{"rtmp://[::1]:1935/app/key", true, false, "::1", 1935, "app", "key", "rtmp://[::1]/app"},
        UrlCase{"rtmps://host/app/key", true, true, "host", 443, "app", "key", "rtmps://host/app"},
        UrlCase{"http://host/app/key", false, false, "", 0, "", "", ""},
        UrlCase{"rtmp://host/key", false, false, "", 0, "", "", ""},
        UrlCase{"rtmp://host/app/", false, false, "", 0, "", "", ""},
        UrlCase{"rtmp:///app/key", false, false, "", 0, "", "", ""},
        UrlCase{"rtmp://host:99999/app/key", false, false, "", 0, "", "", ""},
        UrlCase{"rtmp://host:12ab/app/key", false, false, "", 0, "", "", ""},
        UrlCase{"not a url", false, false, "", 0, "", "", ""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });
