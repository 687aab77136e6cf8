#include "platform/streaming/RtmpChunkReader.h"
#include "platform/streaming/RtmpChunkWriter.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

RtmpMessage message(uint32_t csid, uint8_t type, uint32_t streamId, uint32_t timestamp, qsizetype size, char fill) {
    RtmpMessage m;
    m.chunkStream = csid;
    m.type = type;
    m.streamId = streamId;
    m.timestamp = timestamp;
    for (qsizetype i = 0; i < size; ++i) m.payload.append(char(fill + i % 7));
    return m;
}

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
    EXPECT_EQ(out.toHex(), "04" "000064" "000003" "08" "01000000" "616263");
    out.clear();
    writer.write(message(4, RtmpMessage::Audio, 1, 121, 3, 'a'), out);
    EXPECT_EQ(out.toHex(), "44" "000015" "000003" "08" "616263");
}

TEST(RtmpChunkWriter, SplitsLongMessagesIntoChunksOfTheAgreedSize) {
    RtmpChunkWriter writer;
    writer.setChunkSize(4);
    QByteArray out;
    writer.write(message(6, RtmpMessage::Video, 1, 0, 10, 'a'), out);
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
        if (m.type == RtmpMessage::SetChunkSize) writer.setChunkSize(4096);
    }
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
