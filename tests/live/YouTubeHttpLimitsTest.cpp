// A request to the video platform is bounded in size and in time whatever
// the server does: a reply that never ends is cut off once it outgrows any
// answer of the API, and one that drips a byte at a time still ends at the
// request's deadline (a silence timeout would never fire). The servers run
// on 127.0.0.1.
#include "live/youtube/YouTubeHttp.h"
#include "live/youtube/YouTubeReply.h"
#include "support/EventLoopWait.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <httplib.h>
#include <optional>
#include <thread>
#include "support/ServedInBackground.h"

namespace {

class MisbehavingServer {
public:
    MisbehavingServer() {
        // Far more than any answer, then nothing more while the connection stays open.
        m_server.Get("/endless", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& sink) {
                // Bytes that do not compress: the reply is as large on the wire as in memory.
                static const std::string chunk = [] {
                    std::string bytes(64 * 1024, '\0');
                    uint32_t x = 2463534242u;
                    for (char& c : bytes) {
                        x ^= x << 13;
                        x ^= x >> 17;
                        x ^= x << 5;
                        c = char(x & 0xff);
                    }
                    return bytes;
                }();
                if (m_sent < kEndlessBytes) {
                    m_sent += chunk.size();
                    return sink.write(chunk.data(), chunk.size());
                }
                while (!m_stopping) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return false;
            });
        });
        // One byte now and then, for ever.
        m_server.Get("/drip", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& sink) {
                if (m_stopping) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return sink.write("x", 1);
            });
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = servedInBackground(m_server);
    }
    ~MisbehavingServer() {
        m_stopping = true;
        m_server.stop();
        m_thread.join();
    }
    QUrl url(const char* path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(QString::number(m_port), QString::fromLatin1(path)));
    }

    static constexpr size_t kEndlessBytes = 64u * 1024 * 1024;

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<size_t> m_sent{0};
};

struct LimitCase {
    const char* name;
    const char* path;
    std::chrono::milliseconds deadline;
    bool tooLarge;
    bool timedOut;
    const char* text;  // the start of what the user reads
};

const LimitCase kLimits[] = {
    // The deadline is far away: only the size ends it.
    {"AnEndlessReplyIsCutOffBySize", "/endless", std::chrono::minutes(10), true, false,
     "YouTube sent an answer to reading the stream far larger than any of its own"},
    // Each byte comes well within a second: only the total deadline ends it.
    {"ADrippingReplyEndsAtTheDeadline", "/drip", std::chrono::milliseconds(1500), false, true,
     "YouTube did not answer in time (reading the stream)"},
};

class YouTubeHttpLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(YouTubeHttpLimits, EndTheRequestWithAFailureTheUserCanRead) {
    const LimitCase& c = GetParam();
    MisbehavingServer server;
    QNetworkAccessManager network;
    QObject context;
    YouTubeHttp http(network, c.deadline, &context);
    YouTubeHttp::Request request;
    request.url = server.url(c.path);
    std::optional<YouTubeAnswer> answer;
    http.send(request, [&](YouTubeAnswer a) { answer = std::move(a); });
    ASSERT_TRUE(event_loop::runUntil([&] { return answer.has_value(); }, 120));
    EXPECT_EQ(answer->tooLarge, c.tooLarge);
    EXPECT_EQ(answer->timedOut, c.timedOut);
    EXPECT_LE(answer->body.size(), YouTubeHttp::kMaxReplyBytes) << "no more is kept than the cap";
    const auto read = youtube_reply::read(*answer, QStringLiteral("reading the stream"));
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.errorText().startsWith(c.text)) << read.errorText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, YouTubeHttpLimits, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
