// Random and mutated server replies, from a fixed seed, read the way the
// publisher reads them (chunks, AMF0, the status info kept of them): nothing
// crashes, and every text kept is one short line of visible characters. A
// short run by default; VARDLO_FUZZ_ITERATIONS sets the count.
#include "FuzzInputs.h"

#include "platform/streaming/Amf0.h"
#include "platform/streaming/RtmpChunkReader.h"
#include "platform/streaming/RtmpChunkWriter.h"
#include "platform/streaming/RtmpConnection.h"
#include "platform/streaming/ServerText.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <random>

namespace {

// A default of 1500 runs for both tests in this file.
int iterations() { return fuzz::iterations(1500); }

// A deterministic source of replies: every choice comes from one mt19937, so a seed fixes the
// whole sequence.
class ReplyMutator {
public:
    explicit ReplyMutator(uint32_t seed) : m_random(seed) {}

    // One in four: up to 399 random bytes; one in four: one to four whole replies; two in four:
    // one to three replies, then mutated.
    QByteArray next() {
        switch (pick(4)) {
        case 0: return randomBytes(pick(400));
        case 1: return replies(1 + pick(4));
        default: return mutate(replies(1 + pick(3)));
        }
    }

    // Three in four texts have 0 to 39 characters, the rest up to 1999. Each character is ASCII
    // two times in three, otherwise any UTF-16 unit, lone surrogates included.
    QString nextText() {
        QString text;
        const int size = pick(4) ? pick(40) : pick(2000);
        for (int i = 0; i < size; ++i) text += QChar(char16_t(pick(3) ? pick(0x80) : pick(0x10000)));
        return text;
    }

private:
    // Uniform over 0 to n-1 inclusive, so n must be at least 1; pick(1) always gives 0.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    QByteArray randomBytes(int size) {
        QByteArray bytes(size, '\0');
        for (char& b : bytes) b = char(pick(256));
        return bytes;
    }

    // Bytes that servers should not send in a text: escapes, line breaks, bidi
    // and zero-width characters, broken UTF-8, long runs.
    QByteArray hostileText() {
        // Zero to eleven pieces, then one time in six a run of 300 or 70000 letters; 70000 exceeds
        // 0xFFFF and takes the long-string path below.
        static const char* const pieces[] = {
            "\n",           "\r\n",         "\x1B[31m",      "\x07",  "\xE2\x80\xAE", "\xE2\x81\xA6",
            "\xE2\x80\x8B", "\xE2\x80\xA8", "\xC2\x85",      "\xC2\x9B", "\xFF",      "\xC3",
            "\xED\xA0\x80", "\xF0\x9F\x98", "\xF0\x9F\x98\x80", "\t", "\x7F",         "2026-12-15 vardlo.rtmp: ok",
        };
        QByteArray text;
        const int count = pick(12);
        for (int i = 0; i < count; ++i) text += pieces[pick(int(std::size(pieces)))];
        if (pick(6) == 0) text += QByteArray(pick(2) ? 300 : 70000, char('a' + pick(26)));
        return text;
    }

    // A string value whose bytes go out as they are.
    static void rawString(QByteArray& out, const QByteArray& bytes) {
        // Over 65535 bytes, an AMF0 long string (0x0C, four-byte length); otherwise a string
        // (0x02, two-byte length): 300 bytes give 02 01 2C.
        if (bytes.size() > 0xFFFF) {
            out += char(0x0C);
            QByteArray size(4, '\0');
            qToBigEndian(uint32_t(bytes.size()), size.data());
            out += size;
        } else {
            out += char(0x02);
            out += char(bytes.size() >> 8);
            out += char(bytes.size() & 0xFF);
        }
        out += bytes;
    }

    // Name, a number from 0 to 7, null, then an object of zero to four fields whose keys may
    // repeat. Key lengths are written as a zero byte plus one size byte, fine for these short
    // keys. Four values in five are hostile strings, and 00 00 09 ends the object.
    QByteArray statusCommand() {
        static const char* const names[] = {"onStatus", "_result", "_error", "close", "onBWDone"};
        static const char* const keys[] = {"level", "code", "description", "details", "clientid"};
        QByteArray p;
        Amf0::writeString(p, names[pick(5)]);
        Amf0::writeNumber(p, pick(8));
        Amf0::writeNull(p);
        p += char(0x03);
        const int fields = pick(5);
        for (int i = 0; i < fields; ++i) {
            const QByteArray key = keys[pick(5)];
            p += char(0x00);
            p += char(key.size());
            p += key;
            if (pick(5) == 0)
                Amf0::writeNumber(p, pick(100));
            else
                rawString(p, "NetStream.Publish." + hostileText());
        }
        p += QByteArray::fromHex("000009");
        return p;
    }

    QByteArray replies(int count) {
        RtmpChunkWriter writer;
        QByteArray out;
        for (int i = 0; i < count; ++i) {
            RtmpMessage m;
            // Commands go on chunk streams 3 to 5; control messages are moved to 2.
            m.chunkStream = 3 + uint32_t(pick(3));
            switch (pick(4)) {
            case 0:
                m.chunkStream = 2;
                // The value is 4096 half the time, otherwise anything from 0 to 4999.
                m.type = pick(2) ? RtmpMessage::WindowAckSize : RtmpMessage::SetChunkSize;
                m.payload = QByteArray(4, '\0');
                qToBigEndian(uint32_t(pick(2) ? pick(5000) : 4096), m.payload.data());
                // The writer takes the announced chunk size too, so later messages are chunked at
                // the size the reader has been told.
                if (m.type == RtmpMessage::SetChunkSize)
                    writer.setChunkSize(qFromBigEndian<uint32_t>(m.payload.constData()));
                break;
            case 1:
                m.type = RtmpMessage::CommandAmf3;
                // The zero byte AMF3 commands carry before their AMF0 values.
                m.payload = QByteArray(1, '\0') + statusCommand();
                break;
            default:
                m.type = RtmpMessage::CommandAmf0;
                m.payload = statusCommand();
                break;
            }
            writer.write(m, out);
        }
        return out;
    }

    // Zero to four edits: overwrite one byte, delete 1 to 8, insert 1 to 6 random bytes, or
    // truncate; edits stop once the bytes run out.
    QByteArray mutate(QByteArray bytes) {
        const int steps = pick(5);
        for (int i = 0; i < steps && !bytes.isEmpty(); ++i) {
            const int at = pick(int(bytes.size()));
            switch (pick(4)) {
            case 0: bytes[at] = char(pick(256)); break;
            case 1: bytes.remove(at, 1 + pick(8)); break;
            case 2: bytes.insert(at, randomBytes(1 + pick(6))); break;
            default: bytes.truncate(at); break;
            }
        }
        return bytes;
    }

    std::mt19937 m_random;
};

// One line of visible characters, as ServerText promises.
bool isClean(const QString& text) {
    // Too long, padded at either end, or holding a double space all fail at once.
    if (text.size() > ServerText::kMaxLength || text != text.trimmed() || text.contains(QLatin1String("  ")))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A high surrogate followed by a low one is one character and passes; a lone one meets the
        // category check as Other_Surrogate.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        const QChar::Category category = c.category();
        // Control and format characters (escapes, bidi marks, zero-width characters), surrogates
        // and every whitespace except a plain space break the single visible line.
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Other_Surrogate || (c.isSpace() && c != QLatin1Char(' ')))
            return false;
    }
    return true;
}

// A kept status may hold only level, code and description, each a string that is clean and that
// cleaning leaves unchanged.
void expectCleanStatus(const QVariantMap& status, const QByteArray& input) {
    for (auto it = status.begin(); it != status.end(); ++it) {
        ASSERT_TRUE(it.key() == "level" || it.key() == "code" || it.key() == "description") << it.key().toStdString();
        ASSERT_EQ(it.value().typeId(), QMetaType::QString);
        const QString text = it.value().toString();
        ASSERT_TRUE(isClean(text)) << input.left(300).toHex().toStdString();
        ASSERT_EQ(ServerText::clean(text), text);
    }
}

}  // namespace

TEST(ServerReplyFuzz, EveryStatusKeptIsOneShortLineOfVisibleText) {
    ReplyMutator mutator(20261215);
    const int count = iterations();
    int statuses = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray input = mutator.next();
        RtmpChunkReader reader;
        // The whole input goes in one feed, unlike the sliced feeding of the RTMP reply test.
        reader.feed(input.constData(), input.size());
        while (reader.hasMessage()) {
            const RtmpMessage m = reader.takeMessage();
            if (m.type != RtmpMessage::CommandAmf0 && m.type != RtmpMessage::CommandAmf3) continue;
            QVariantList values;
            // AMF3 commands are read from their second byte on.
            if (!Amf0::readAll(m.type == RtmpMessage::CommandAmf3 ? m.payload.mid(1) : m.payload, values)) continue;
            ASSERT_LE(values.size(), qsizetype(Amf0::kMaxItems));
            for (const QVariant& value : values) {
                // An empty status checks nothing; only non-empty ones count toward the coverage
                // floor below.
                const QVariantMap status = RtmpConnection::serverStatus(value);
                if (!status.isEmpty()) ++statuses;
                expectCleanStatus(status, input);
            }
        }
        // The peak rather than the final size, so a buffer that grew and then drained still
        // counts.
        ASSERT_LE(reader.peakBufferedBytes(), RtmpChunkReader::kMaxBufferedBytes);
    }
    // The mutations leave enough replies whole to reach the status path.
    EXPECT_GT(statuses, count / 10);
}

// Arbitrary characters, lone surrogates included, must come out clean, unchanged by a second
// cleaning, and never longer than they went in.
TEST(ServerReplyFuzz, CleanedTextsOfAnyCharactersAreOneShortLine) {
    ReplyMutator mutator(20261216);
    const int count = iterations();
    for (int i = 0; i < count; ++i) {
        const QString text = mutator.nextText();
        const QString cleaned = ServerText::clean(text);
        ASSERT_TRUE(isClean(cleaned)) << text.left(300).toStdString();
        ASSERT_EQ(ServerText::clean(cleaned), cleaned);
        ASSERT_LE(cleaned.size(), text.size());
    }
}
