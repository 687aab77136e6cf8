// What an RTMP server sends is outside input: chunked messages, AMF0 command
// replies and the refusal texts of authenticating servers. Random and mutated
// replies, fed in random slices, under the sanitizers: no crash, no undefined
// behaviour, and the reader's memory stays inside its bounds.
#include "FuzzInputs.h"

#include "platform/streaming/Amf0.h"
#include "platform/streaming/RtmpAuth.h"
#include "platform/streaming/RtmpChunkReader.h"
#include "platform/streaming/RtmpChunkWriter.h"

#include <gtest/gtest.h>

namespace {

// Writes v as four bytes, most significant first: be32(4096) gives 00 00 10 00, the big-endian
// order RTMP control payloads use.
QByteArray be32(uint32_t v) {
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = char(v >> (24 - 8 * i));
    return out;
}

// Concatenates the AMF0 encoding of each value in order, the layout of a command payload: name,
// transaction number, then its arguments.
QByteArray command(const QVariantList& values) {
    QByteArray out;
    for (const QVariant& value : values) Amf0::writeValue(out, value);
    return out;
}

// An error-level onStatus command: transaction number 0, a null command object, then the info map
// with the given code and description.
QByteArray onStatus(const QString& code, const QString& description) {
    return command({QStringLiteral("onStatus"), 0.0, QVariant(),
                    QVariantMap{{"level", "error"}, {"code", code}, {"description", description}}});
}

// One example of every message a server sends a publisher, chunked as a
// server would chunk it.
std::vector<QByteArray> serverReplies() {
    // Control payloads follow the RTMP layouts: SetPeerBandwidth is a four-byte window plus one
    // limit-type byte, UserControl a two-byte event type plus a four-byte value. The CommandAmf3
    // payload starts with one zero byte before plain AMF0 values, which readLikeThePublisher
    // strips.
    const std::vector<RtmpMessage> messages = {
        {RtmpMessage::ControlChunks, RtmpMessage::SetChunkSize, 0, 0, be32(4096)},
        {RtmpMessage::ControlChunks, RtmpMessage::WindowAckSize, 0, 0, be32(2500000)},
        {RtmpMessage::ControlChunks, RtmpMessage::SetPeerBandwidth, 0, 0, be32(2500000) + char(2)},
        {RtmpMessage::ControlChunks, RtmpMessage::Acknowledgement, 0, 0, be32(123456)},
        {RtmpMessage::ControlChunks, RtmpMessage::UserControl, 0, 0, QByteArray("\x00\x06", 2) + be32(99)},
        {RtmpMessage::ControlChunks, RtmpMessage::Abort, 0, 0, be32(3)},
        {RtmpMessage::CommandChunks, RtmpMessage::CommandAmf0, 0, 0,
         command({QStringLiteral("_result"), 1.0,
                  QVariantMap{{"fmsVer", "FMS/3,0,1,123"}, {"capabilities", 31.0}},
                  QVariantMap{{"level", "status"}, {"code", "NetConnection.Connect.Success"}}})},
        {RtmpMessage::CommandChunks, RtmpMessage::CommandAmf0, 0, 0, command({QStringLiteral("_result"), 4.0, QVariant(), 1.0})},
        {RtmpMessage::CommandChunks, RtmpMessage::CommandAmf0, 1, 0,
         onStatus("NetStream.Publish.Start", "Start publishing")},
        {RtmpMessage::CommandChunks, RtmpMessage::CommandAmf0, 0, 0,
         command({QStringLiteral("_error"), 1.0, QVariant(),
                  QVariantMap{{"code", "NetConnection.Connect.Rejected"},
                              {"description", "[ AccessManager.Reject ] : [ authmod=adobe ] : "
                                              "?reason=needauth&user=u&salt=c2FsdA==&challenge=Y2g=&opaque=b3A="}}})},
        {RtmpMessage::CommandChunks, RtmpMessage::CommandAmf0, 0, 0,
         command({QStringLiteral("_error"), 1.0, QVariant(),
                  QVariantMap{{"description", "[ AccessManager.Reject ] : [ authmod=llnw ] : "
                                              "?reason=needauth&user=u&nonce=abc"}}})},
        {RtmpMessage::CommandChunks, RtmpMessage::CommandAmf3, 0, 0, '\0' + command({QStringLiteral("onBWDone"), 0.0})},
        {RtmpMessage::DataChunks, RtmpMessage::DataAmf0, 1, 0,
         command({QStringLiteral("onMetaData"), QVariantList{1.0, true, QStringLiteral("x")}})},
    };
    // One writer writes every message in turn, and each seed holds the bytes of exactly one write,
    // so the mutator can combine or mutate replies independently.
    std::vector<QByteArray> seeds;
    RtmpChunkWriter writer;
    for (const RtmpMessage& message : messages) {
        QByteArray out;
        writer.write(message, out);
        seeds.push_back(out);
    }
    return seeds;
}

// Reads what a publisher reads of a message: AMF0 values, and the refusal
// text an authenticating server sends.
void readLikeThePublisher(const RtmpMessage& message) {
    // A copy, so the AMF3 marker byte can be dropped without touching the message.
    QByteArray payload = message.payload;
    // Only CommandAmf3 loses its first byte; the emptiness check keeps remove off an empty
    // payload.
    if (message.type == RtmpMessage::CommandAmf3 && !payload.isEmpty()) payload.remove(0, 1);
    // Control messages carry no AMF values and end here.
    if (message.type != RtmpMessage::CommandAmf0 && message.type != RtmpMessage::CommandAmf3 &&
        message.type != RtmpMessage::DataAmf0)
        return;
    QVariantList values;
    // A payload that does not decode is dropped; the point is only that decoding neither crashes
    // nor overruns.
    if (!Amf0::readAll(payload, values)) return;
    // Even a successful decode must stay within the decoder's item budget.
    ASSERT_LE(quint32(values.size()), Amf0::kMaxItems);
    for (const QVariant& value : values) {
        // A value that is not a map gives an empty map, so an empty description, and is skipped.
        const QString description = value.toMap().value("description").toString();
        if (description.isEmpty()) continue;
        // Any non-empty description reaches the refusal parser; a response query is built, with
        // fixed credentials, only when it reports a challenge.
        const RtmpAuth::Refusal refusal = RtmpAuth::parseRefusal(description);
        if (refusal.challenged)
            (void)RtmpAuth::adobeResponseQuery("user", "password", refusal, "00000000");
    }
}

TEST(RtmpServerReplyFuzz, RandomAndMutatedRepliesStayInsideTheReadersBounds) {
    // A fixed seed makes every run repeat the same inputs, so a failing run number can be
    // replayed.
    fuzz::ByteMutator mutator(20261215, serverReplies());
    const int runs = fuzz::iterations(3000);
    for (int run = 0; run < runs; ++run) {
        // A fresh reader per run, so one run's failure or leftover state cannot leak into the
        // next.
        RtmpChunkReader reader;
        // Several replies in a row, each sliced at random, as TCP delivers them.
        const int replies = 1 + mutator.pick(6);
        // Feeding stops once the reader has failed; it is not fed past a refusal.
        for (int r = 0; r < replies && !reader.failed(); ++r) {
            const QByteArray bytes = mutator.next();
            qsizetype at = 0;
            while (at < bytes.size() && !reader.failed()) {
                // Slices are 1 to 300 bytes, cut to what remains: with 10 bytes left and a pick of
                // 299, the slice is 10.
                const qsizetype slice = qMin<qsizetype>(bytes.size() - at, 1 + mutator.pick(300));
                reader.feed(bytes.constData() + at, slice);
                at += slice;
                while (reader.hasMessage()) readLikeThePublisher(reader.takeMessage());
            }
            // Checked after each reply, so buffer or chunk-stream growth over several replies is
            // caught, not only at the end.
            ASSERT_LE(reader.bufferedBytes(), RtmpChunkReader::kMaxBufferedBytes) << "run " << run;
            ASSERT_LE(reader.chunkStreams(), RtmpChunkReader::kMaxChunkStreams) << "run " << run;
        }
        // A reader that gave up must give a reason.
        if (reader.failed()) {
            ASSERT_FALSE(reader.error().isEmpty()) << "run " << run << ": a refusal says why";
        }
    }
}

TEST(RtmpServerReplyFuzz, RandomAndMutatedAmfValuesDecodeWithinTheirBudget) {
    std::vector<QByteArray> seeds;
    // Twelve bytes is a one-byte basic header plus an eleven-byte type 0 message header, so what
    // is left begins at the payload.
    for (const QByteArray& reply : serverReplies()) seeds.push_back(reply.mid(12));  // past a full chunk header
    // A seed whose description is far longer than any other seed string.
    seeds.push_back(onStatus("NetStream.Publish.BadName", QString(300, 'x')));
    fuzz::ByteMutator mutator(7, seeds);
    const int runs = fuzz::iterations(20000);
    for (int run = 0; run < runs; ++run) {
        const QByteArray bytes = mutator.next();
        QVariantList values;
        // The whole buffer as a sequence of values must stay within the item budget.
        if (Amf0::readAll(bytes, values)) {
            ASSERT_LE(quint32(values.size()), Amf0::kMaxItems) << "run " << run;
        }
        // A single value read from the start; on success the position it reports must not pass the
        // end.
        qsizetype pos = 0;
        QVariant one;
        if (Amf0::readValue(bytes, pos, one)) {
            ASSERT_LE(pos, bytes.size()) << "run " << run;
        }
    }
}

}  // namespace
