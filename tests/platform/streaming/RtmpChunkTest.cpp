/*
 * Checks the RTMP chunk writer and reader, both against exact bytes and against each other. The
 * writer turns messages into chunks with full or delta headers at the agreed chunk size, and the
 * reader rebuilds them from bytes fed in any split. The reader must also fail on malformed input
 * and apply time stamp deltas on one-byte headers. It must drop a half-received message when an
 * abort arrives and refuse a peer past its bounds on chunk streams and buffered bytes.
 */
#include "platform/streaming/RtmpChunkReader.h"
#include "platform/streaming/RtmpChunkWriter.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// The payload cycles through seven characters starting at fill: 'a' with size 3 gives abc, and
// size 10 gives abcdefgabc. A payload split or joined at the wrong byte therefore fails to compare
// equal.
RtmpMessage message(uint32_t csid, uint8_t type, uint32_t streamId, uint32_t timestamp, qsizetype size, char fill) {
    RtmpMessage m;
    m.chunkStream = csid;
    m.type = type;
    m.streamId = streamId;
    m.timestamp = timestamp;
    for (qsizetype i = 0; i < size; ++i) m.payload.append(char(fill + i % 7));
    return m;
}

// A SetChunkSize control message on chunk stream 2 carrying the new size as a 4-byte big-endian
// payload; the tests call the writer's setChunkSize separately after sending it.
RtmpMessage setChunkSize(uint32_t size) {
    RtmpMessage m;
    m.chunkStream = 2;
    m.type = RtmpMessage::SetChunkSize;
    m.payload.resize(4);
    qToBigEndian(size, m.payload.data());
    return m;
}

}  // namespace

TEST(RtmpChunkWriter, WritesAFullHeaderThenDeltaHeaders) {
    RtmpChunkWriter writer;
    QByteArray out;
    writer.write(message(4, RtmpMessage::Audio, 1, 100, 3, 'a'), out);
    // The first header byte holds the header format in its top two bits and the chunk stream id
    // below them. Format 0 carries time stamp 100, length 3, the type and a little-endian stream
    // id of 1.
    EXPECT_EQ(out.toHex(), "04" "000064" "000003" "08" "01000000" "616263");
    out.clear();
    writer.write(message(4, RtmpMessage::Audio, 1, 121, 3, 'a'), out);
    // Same chunk stream, length, type and stream id, so a format 1 header carries only the delta
    // 121 - 100 = 21, with no stream id.
    EXPECT_EQ(out.toHex(), "44" "000015" "000003" "08" "616263");
}

TEST(RtmpChunkWriter, SplitsLongMessagesIntoChunksOfTheAgreedSize) {
    RtmpChunkWriter writer;
    writer.setChunkSize(4);
    QByteArray out;
    writer.write(message(6, RtmpMessage::Video, 1, 0, 10, 'a'), out);
    // Ten bytes at chunk size 4 go out as 4 + 4 + 2. The first chunk has a full header, and each
    // later one has the one-byte format 3 header for chunk stream 6.
    EXPECT_EQ(out.toHex(), "06" "000000" "00000a" "09" "01000000" "61626364" "c6" "65666761" "c6" "6263");
}

TEST(RtmpChunkReader, ReadsBackWhatTheWriterWroteWhateverTheSplitOfTheBytes) {
    std::vector<RtmpMessage> sent = {setChunkSize(4096),
                                     message(3, RtmpMessage::CommandAmf0, 0, 0, 300, 'c'),
                                     message(6, RtmpMessage::Video, 1, 0, 10000, 'v'),
                                     message(4, RtmpMessage::Audio, 1, 21, 400, 'a'),
                                     message(6, RtmpMessage::Video, 1, 33, 5000, 'w'),
                                     message(4, RtmpMessage::Audio, 1, 0x1000010, 200, 'b'),  // extended time stamp
                                     message(6, RtmpMessage::Video, 1, 0x1000020, 9000, 'x'),
                                     message(6, RtmpMessage::Video, 2, 5, 0, 'y'),  // another stream, empty
                                     message(300, RtmpMessage::DataAmf0, 1, 40, 20, 'd')};  // 2-byte chunk stream id
    RtmpChunkWriter writer;
    QByteArray bytes;
    for (const RtmpMessage& m : sent) {
        writer.write(m, bytes);
        // The writer switches size only after the SetChunkSize message is out, because the reader
        // applies the new size once it has read that message.
        if (m.type == RtmpMessage::SetChunkSize) writer.setChunkSize(4096);
    }
    // Feeds of one byte, seven bytes, 4096 bytes and the whole buffer cut headers and payloads at
    // different places, and every split must yield the same messages.
    for (qsizetype step : {qsizetype(1), qsizetype(7), qsizetype(4096), bytes.size()}) {
        RtmpChunkReader reader;
        for (qsizetype i = 0; i < bytes.size(); i += step)
            ASSERT_TRUE(reader.feed(bytes.constData() + i, std::min(step, bytes.size() - i)));
        for (const RtmpMessage& expected : sent) {
            ASSERT_TRUE(reader.hasMessage()) << "step " << step;
            const RtmpMessage got = reader.takeMessage();
            EXPECT_EQ(got.chunkStream, expected.chunkStream);
            EXPECT_EQ(got.type, expected.type);
            EXPECT_EQ(got.streamId, expected.streamId);
            EXPECT_EQ(got.timestamp, expected.timestamp);
            EXPECT_EQ(got.payload, expected.payload);
        }
        EXPECT_FALSE(reader.hasMessage());
        // The reader took its chunk size from the first message it read.
        EXPECT_EQ(reader.chunkSize(), 4096u);
    }
}

TEST(RtmpChunkReader, FailsOnMalformedStreams) {
    {
        RtmpChunkReader reader;  // a delta header on a chunk stream never opened
        EXPECT_FALSE(reader.feed(QByteArray::fromHex("44000015000003086162").constData(), 10));
        EXPECT_TRUE(reader.failed());
    }
    {
        RtmpChunkReader reader;  // a length beyond the bound
        const QByteArray b = QByteArray::fromHex("04000000ffffff0801000000");
        EXPECT_FALSE(reader.feed(b.constData(), b.size()));
    }
    {
        RtmpChunkReader reader;  // chunk size 0
        const QByteArray b = QByteArray::fromHex("020000000000040100000000" "00000000");
        EXPECT_FALSE(reader.feed(b.constData(), b.size()));
    }
}

// A type 3 chunk that starts a new message repeats the previous delta; after
// a type 0 chunk that delta is the type 0 chunk's time stamp.
TEST(RtmpChunkReader, TypeThreeChunksStartingMessagesAddThePreviousDelta) {
    struct Case {
        const char* name;
        const char* hex;
        std::vector<uint32_t> timestamps;
    };
    // Each case's later messages are one byte under a one-byte header. After a type 0 header at
    // 100 the delta is 100, giving 200 and 300. After a type 1 delta of 21 they are 121 and 142,
    // and after a type 2 delta of 7, 107 and 114.
    const Case cases[] = {
        {"after a type 0 chunk", "04" "000064" "000001" "08" "01000000" "61" "c4" "62" "c4" "63", {100, 200, 300}},
        {"after a type 1 chunk", "04" "000064" "000001" "08" "01000000" "61" "44" "000015" "000001" "08" "62" "c4" "63",
         {100, 121, 142}},
        {"after a type 2 chunk", "04" "000064" "000001" "08" "01000000" "61" "84" "000007" "62" "c4" "63", {100, 107, 114}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RtmpChunkReader reader;
        const QByteArray b = QByteArray::fromHex(c.hex);
        ASSERT_TRUE(reader.feed(b.constData(), b.size())) << reader.error().toStdString();
        std::vector<uint32_t> got;
        while (reader.hasMessage()) got.push_back(reader.takeMessage().timestamp);
        EXPECT_EQ(got, c.timestamps);
    }
}

// Abort drops the half-received message on the chunk stream it names; a new
// message may then start there with a full header.
TEST(RtmpChunkReader, AbortDropsTheHalfReceivedMessage) {
    RtmpChunkReader reader;
    // Only the first 128 bytes, the default chunk size, of a longer message on chunk stream 4
    // arrive before the abort. The message after the abort starts there with a full header.
    const QByteArray b = QByteArray::fromHex("04" "000000" "0000c8" "08" "01000000") + QByteArray(128, 'x') +
                         QByteArray::fromHex("02" "000000" "000004" "02" "00000000" "00000004") +
                         QByteArray::fromHex("04" "000005" "000002" "09" "01000000" "7979");
    // bufferedBytes counts payload held for unfinished messages; once the abort has dropped that
    // message, nothing remains held.
    EXPECT_EQ(reader.bufferedBytes(), 0);
    ASSERT_TRUE(reader.feed(b.constData(), b.size())) << reader.error().toStdString();
    ASSERT_TRUE(reader.hasMessage());
    EXPECT_EQ(reader.takeMessage().type, RtmpMessage::Abort);
    ASSERT_TRUE(reader.hasMessage());
    const RtmpMessage m = reader.takeMessage();
    EXPECT_EQ(m.type, RtmpMessage::Video);
    EXPECT_EQ(m.timestamp, 5u);
    EXPECT_EQ(m.payload, "yy");
    EXPECT_EQ(reader.bufferedBytes(), 0);
    EXPECT_EQ(reader.peakBufferedBytes(), 128 + 4);  // the abort itself while the message was held
}

// A peer that opens chunk streams or starts messages without end is refused
// once it passes the bounds, and the reader never holds more than the bound.
TEST(RtmpChunkReader, RefusesPeersThatExceedItsBounds) {
    {
        SCOPED_TRACE("chunk streams");
        RtmpChunkReader reader;
        bool fed = true;
        size_t opened = 0;
        // The 2-byte basic header starts with 0 and stores the id minus 64 in the next byte, so
        // ids begin at 64. The loop tries twice the bound and stops at the first refused feed.
        for (uint32_t csid = 64; csid < 64 + 2 * RtmpChunkReader::kMaxChunkStreams && fed; ++csid) {
            // A 1000-byte message on a fresh chunk stream (2-byte id), never finished.
            const QByteArray b = QByteArray(1, '\0') + char(csid - 64) +
                                 QByteArray::fromHex("000000" "0003e8" "08" "01000000") + QByteArray(128, 'x');
            fed = reader.feed(b.constData(), b.size());
            // opened keeps the count after the last accepted feed; it must equal the bound
            // exactly, so the first stream past the bound is the one refused.
            if (fed) opened = reader.chunkStreams();
        }
        EXPECT_FALSE(fed);
        EXPECT_TRUE(reader.error().contains("chunk streams")) << reader.error().toStdString();
        EXPECT_EQ(opened, RtmpChunkReader::kMaxChunkStreams);
    }
    {
        SCOPED_TRACE("half-received bytes");
        constexpr uint32_t kChunk = 65536;
        RtmpChunkReader reader;
        RtmpChunkWriter writer;
        QByteArray start;
        writer.write(setChunkSize(kChunk), start);
        writer.setChunkSize(kChunk);
        ASSERT_TRUE(reader.feed(start.constData(), start.size()));
        // Messages of the largest size, each sent but for its last chunk.
        int accepted = 0;
        for (uint32_t csid = 10; csid < 14; ++csid) {
            QByteArray b;
            writer.write(message(csid, RtmpMessage::Video, 1, 0, RtmpChunkReader::kMaxMessageSize, 'x'), b);
            // Cutting 1 + kChunk bytes from the end removes the final chunk's header byte and
            // payload, so each message stays unfinished.
            b.chop(1 + kChunk);
            if (!reader.feed(b.constData(), b.size())) break;
            ++accepted;
        }
        // Two unfinished messages of the largest size stay under kMaxBufferedBytes, and the third
        // would pass it, so the reader fails instead of holding it.
        EXPECT_EQ(accepted, 2);
        EXPECT_TRUE(reader.error().contains("half-received")) << reader.error().toStdString();
        EXPECT_LE(reader.peakBufferedBytes(), RtmpChunkReader::kMaxBufferedBytes);
    }
}
