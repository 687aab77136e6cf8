// Texts a hostile server sends, cleaned where they come in: by ServerText
// itself, and through a connection whose connect the server refuses with
// them, in the info the session gets and in the log.
#include "platform/streaming/RtmpConnection.h"
#include "platform/streaming/ServerText.h"
#include "support/FakeRtmpServer.h"
#include "support/StateRecorder.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// One hostile text: the raw bytes the server sends and the single line expected after cleaning,
// used both with ServerText::clean and as a refused connect's description.
struct HostileText {
    const char* name;
    QByteArray sent;   // the bytes the server sends, UTF-8 or not
    QString expected;  // what is logged and shown
};

void PrintTo(const HostileText& c, std::ostream* os) { *os << c.name; }

QByteArray repeated(const char* text, int times) { return QByteArray(text).repeated(times); }

// The cut cases show the limit. 100000 letters become 255 plus an ellipsis. Each four-byte UTF-8
// character is a surrogate pair in UTF-16, so 300 of them become 127 pairs, 254 units, plus an
// ellipsis, since a 128th pair would pass 255 units.
const HostileText kHostileTexts[] = {
    {"PlainTextStays", "Connection refused by the origin.", "Connection refused by the origin."},
    {"LongTextIsCut", repeated("a", 100000), QString(255, 'a') + QChar(0x2026)},
    {"LongTextOfPairsIsCutBetweenPairs", repeated("\xF0\x9F\x98\x80", 300),
     QString::fromUtf8(repeated("\xF0\x9F\x98\x80", 127)) + QChar(0x2026)},
    {"AFakeLogLineStaysOnTheLine", "denied\n2026-12-15 03:00:00 vardlo.rtmp: connection 0 publishing",
     "denied 2026-12-15 03:00:00 vardlo.rtmp: connection 0 publishing"},
    {"LineBreaksAndTabsBecomeOneBlank", "\r\n a\r\n\tb \r\n", "a b"},
    {"UnicodeLineBreaks", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\xC2\x85" "d", "a b c d"},
    {"TerminalEscapes", "\x1B[2J\x1B]0;title\x07red\x1B[0m\xC2\x9B" "31m", "[2J]0;titlered[0m31m"},
    {"BidiOverridesAndIsolates", "file\xE2\x80\xAEgpj.exe \xE2\x81\xA6x\xE2\x81\xA9\xE2\x80\x8F",
     "filegpj.exe x"},
    {"ZeroWidthCharacters", "\xEF\xBB\xBF" "a\xE2\x80\x8B" "b\xE2\x80\x8D" "c\xC2\xAD" "d", "abcd"},
    {"NulAndDelete", QByteArray("a\0b\x7F" "c", 5), "abc"},
    {"InvalidUtf8", "\xFF ok \xC3", QString(QChar(0xFFFD)) + " ok " + QChar(0xFFFD)},
    {"EncodedSurrogate", "a\xED\xA0\x80" "b", QString("a") + QString(3, QChar(0xFFFD)) + "b"},
    {"NothingVisible", "\n\x1B\xE2\x80\xAE \t", ""},
};

class ServerTextCleaning : public ::testing::TestWithParam<HostileText> {};

// Every log line of the RTMP publisher while it lives.
class RtmpLogLines {
public:
    // Installs capture as Qt's message handler and restores the previous one on destruction.
    // Copying is deleted so that the previous handler is restored only once.
    RtmpLogLines() { m_previous = qInstallMessageHandler(&RtmpLogLines::capture); }
    ~RtmpLogLines() { qInstallMessageHandler(m_previous); }
    RtmpLogLines(const RtmpLogLines&) = delete;
    RtmpLogLines& operator=(const RtmpLogLines&) = delete;

    // Returns a copy taken under the lock, so the caller can read it while the connection may
    // still be logging.
    static QStringList lines() {
        std::lock_guard lock(mutex());
        return captured();
    }
    static void clear() {
        std::lock_guard lock(mutex());
        captured().clear();
    }

private:
    // The mutex and the list are function-local statics because a Qt message handler is a plain
    // function pointer with no object to reach. They outlive every RtmpLogLines, so lines stay
    // until clear is called.
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static QStringList& captured() {
        static QStringList lines;
        return lines;
    }
    // Keeps only messages in the publisher's RTMP logging category, of any message type.
    static void capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (qstrcmp(context.category, "vardlo.rtmp") != 0) return;
        std::lock_guard lock(mutex());
        captured() << message;
    }

    QtMessageHandler m_previous = nullptr;
};

// No control, format or lone surrogate character, and no more than one cut text.
void expectOneClean(const QString& text, qsizetype maxLength) {
    EXPECT_LE(text.size(), maxLength) << text.toStdString();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A proper surrogate pair is skipped as a whole; a lone high or low surrogate is checked
        // like any other character and fails as Other_Surrogate.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        EXPECT_NE(c.category(), QChar::Other_Control) << "at " << i << " in " << text.toStdString();
        EXPECT_NE(c.category(), QChar::Other_Format) << "at " << i << " in " << text.toStdString();
        EXPECT_NE(c.category(), QChar::Other_Surrogate) << "at " << i << " in " << text.toStdString();
    }
}

}  // namespace

TEST_P(ServerTextCleaning, IsOneShortLineOfVisibleText) {
    const HostileText& c = GetParam();
    const QString cleaned = ServerText::clean(QString::fromUtf8(c.sent));
    EXPECT_EQ(cleaned, c.expected);
    expectOneClean(cleaned, ServerText::kMaxLength);
    // Cleaning an already cleaned text must change nothing.
    EXPECT_EQ(ServerText::clean(cleaned), cleaned);
}

TEST_P(ServerTextCleaning, ReachesTheSessionAndTheLogCleaned) {
    const HostileText& c = GetParam();
    FakeRtmpServer::Options options;
    options.connectRefusal = c.sent;
    FakeRtmpServer server(options);
    StateRecorder states;
    const QString url = server.url("live", "key");
    RtmpLogLines log;
    // Cleared after installing because the captured list is static and may still hold lines from
    // earlier cases.
    RtmpLogLines::clear();
    auto connection = std::make_shared<RtmpConnection>(
        0, *RtmpUrl::parse(url), ConnectionSettings{url, 0, 0, {}, {}}, RtmpConnectionOptions{},
        [&](int32_t id, ConnectionState state, ConnectionStatus status, const QVariantMap& info) {
            states.connectionStateDidChange(id, state, status, info);
        },
        nullptr);
    RtmpConnection::start(connection);

    // State 4 is disconnected; the refused connect ends there with the cleaned text as its
    // description.
    const auto end = states.waitFor(0, 4);
    ASSERT_EQ(end.state, 4);
    connection->release(5.0);
    EXPECT_EQ(end.status, int(ConnectionStatus::ConnectionFailed));
    EXPECT_EQ(end.info.value("description").toString(), c.expected);
    EXPECT_EQ(end.info.value("code").toString(), "NetConnection.Connect.Rejected");

    const QStringList lines = RtmpLogLines::lines();
    ASSERT_FALSE(lines.isEmpty());
    // Every logged line must be clean. 1000 is a looser bound than kMaxLength because a line holds
    // more than the server's text.
    for (const QString& line : lines) expectOneClean(line, 1000);
    // A text that cleans to nothing, as in NothingVisible, leaves no server part to end the last
    // line.
    if (!c.expected.isEmpty()) {
        EXPECT_TRUE(lines.last().endsWith("; server: " + c.expected)) << lines.last().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, ServerTextCleaning, ::testing::ValuesIn(kHostileTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServerText, DropsUnpairedSurrogatesAndKeepsPairs) {
    const QChar high(0xD83D), low(0xDE00);
    // The high surrogate before b and the low one before c have no partner and are dropped, while
    // the pair at the end is kept.
    EXPECT_EQ(ServerText::clean(QString("a") + high + "b" + low + "c" + high + low), QString("abc") + high + low);
}

TEST(ServerStatus, KeepsTheStringFieldsThatAreShown) {
    const QVariantMap status = RtmpConnection::serverStatus(QVariantMap{
        {"level", "error"},
        {"code", 7.0},
        {"description", "bad\nline"},
        {"details\x1B", "not kept"},
        {"nested", QVariantMap{{"description", "not kept"}}},
    });
    // Only string values of shown fields are kept, cleaned. The numeric code, the entry under a
    // key with an escape character and the nested map are all dropped, and the line break in
    // description becomes a blank.
    EXPECT_EQ(status, (QVariantMap{{"level", "error"}, {"description", "bad line"}}));
    // Anything other than a map yields an empty status.
    EXPECT_TRUE(RtmpConnection::serverStatus(QVariant("a text")).isEmpty());
    EXPECT_TRUE(RtmpConnection::serverStatus(QVariant()).isEmpty());
}
