#include "platform/Log.h"

#include <gtest/gtest.h>
#include <mutex>

namespace {

struct RedactCase {
    const char* text;
    const char* expected;
};

void PrintTo(const RedactCase& c, std::ostream* os) { *os << c.text; }

class LogRedact : public ::testing::TestWithParam<RedactCase> {};

QStringList g_writtenLines;
std::mutex g_writtenLinesMutex;
void captureWrittenLine(QtMsgType, const QMessageLogContext&, const QString& message) {
    std::lock_guard lock(g_writtenLinesMutex);
    g_writtenLines << message;
}

}  // namespace

TEST_P(LogRedact, HidesSecretsAndKeepsTheRest) {
    EXPECT_EQ(Log::redact(GetParam().text).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LogRedact,
    ::testing::Values(
        RedactCase{"publishing to rtmp://live.example.com/app/abcd-efgh-1234 now",
                   "publishing to rtmp://live.example.com/app/**** now"},
        RedactCase{"rtmps://bob:hunter2@host:443/live2/key?token=xyz",
                   "rtmps://host:443/live2/****?token=****"},
        RedactCase{"GET https://api.example.com/v1/streams?access_token=abc&part=snippet failed",
                   "GET https://api.example.com/v1/streams?access_token=****&part=**** failed"},
        RedactCase{"[ AccessManager.Reject ] : [ authmod=adobe ] : ?reason=needauth&user=bob&salt=XYZ&challenge=ABC&opaque=OOO",
                   "[ AccessManager.Reject ] : [ authmod=adobe ] : ?reason=needauth&user=****&salt=****&challenge=****&opaque=****"},
        RedactCase{"connect app live?authmod=llnw&user=bob&nonce=N1&cnonce=C1&nc=00000001&response=abcdef",
                   "connect app live?authmod=llnw&user=****&nonce=****&cnonce=****&nc=00000001&response=****"},
        RedactCase{"login failed: password=hunter2", "login failed: password=****"},
        RedactCase{R"({"stream_key": "live_123", "title": "Final"})", R"({"stream_key": "****", "title": "Final"})"},
        RedactCase{"Authorization: Bearer eyJhbGciOi.x.y", "Authorization: **** ****"},
        RedactCase{"connection 0 publishing at 2500000 bit/s", "connection 0 publishing at 2500000 bit/s"},
        RedactCase{"monkey=banana keyframe=1", "monkey=banana keyframe=1"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Log, ScrubsKnownSecretsWhereverTheyAppear) {
    const QString text = "server said: stream abcd-efgh-1234 is not allowed for mypass";
    EXPECT_EQ(Log::redact(text, {"abcd-efgh-1234", "mypass"}),
              "server said: stream **** is not allowed for ****");
    // Too short to scrub without mangling ordinary words.
    EXPECT_EQ(Log::redact("a b", {"a"}), "a b");
}

TEST(Log, WritesOnlyTheRedactedLine) {
    g_writtenLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureWrittenLine);
    Log::warning("vardlo.test", "publish to rtmp://h/app/SECRETKEY failed; password=hunter2", {"k2"});
    qInstallMessageHandler(previous);
    ASSERT_EQ(g_writtenLines.size(), 1);
    EXPECT_FALSE(g_writtenLines[0].contains("SECRETKEY"));
    EXPECT_FALSE(g_writtenLines[0].contains("hunter2"));
    EXPECT_TRUE(g_writtenLines[0].contains("rtmp://h/app/****"));
}
