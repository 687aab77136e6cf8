/*
 * Checks the loopback framing on its own: frames encoded back to back must decode to the same
 * kind, uuid, code and data however the bytes are split, input that is no frame must put the
 * reader into a broken state it does not leave, and uuid lists must round-trip only as whole
 * uuids.
 */
#include "remote/LoopbackFrame.h"
#include "remote/RemoteLinkUuids.h"

#include <gtest/gtest.h>

namespace {

TEST(LoopbackFrame, FramesSurviveAnyCutOfTheByteStream) {
    const std::vector<LoopbackFrame> frames = {
        {LoopbackFrameKind::Advertise, RemoteLinkUuids::service(), 47, "Remote\nAA"},
        {LoopbackFrameKind::Value, RemoteLinkUuids::remoteText(), 0, "3:1"},
        {LoopbackFrameKind::Write, RemoteLinkUuids::vardloImageToRemote(), 1, QByteArray(512, '\xff')},
        {LoopbackFrameKind::Connect, {}, 0, {}},
    };
    QByteArray stream;
    for (const LoopbackFrame& f : frames) stream += f.encoded();
    // Each slice size feeds the same stream to a fresh reader; a one-byte slice splits every
    // header, and any frame an append completes is drained by the inner loop before more bytes
    // come.
    for (const int slice : {1, 3, 17, 1000}) {
        SCOPED_TRACE(slice);
        LoopbackFrameReader reader;
        std::vector<LoopbackFrame> read;
        for (qsizetype at = 0; at < stream.size(); at += slice) {
            reader.append(stream.mid(at, slice));
            while (auto f = reader.next()) read.push_back(*f);
        }
        ASSERT_EQ(read.size(), frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(read[i].kind, frames[i].kind);
            EXPECT_EQ(read[i].uuid, frames[i].uuid);
            EXPECT_EQ(read[i].code, frames[i].code);
            EXPECT_EQ(read[i].data, frames[i].data);
        }
        EXPECT_FALSE(reader.broken());
    }
}

struct BrokenCase {
    const char* name;
    QByteArray bytes;
};

TEST(LoopbackFrame, BytesThatAreNoFrameBreakTheStream) {
    QByteArray unknownKind = LoopbackFrame{LoopbackFrameKind::Value, {}, 0, "x"}.encoded();
    // A well-formed frame with only the byte at index 4 replaced by 99, so any rejection comes
    // from that byte alone.
    unknownKind[4] = char(99);
    const std::vector<BrokenCase> cases = {
        {"length over the limit", QByteArray("\x00\x01\x00\x01", 4) + QByteArray(100, 'a')},
        {"length shorter than a header", QByteArray("\x00\x00\x00\x05hello", 9)},
        {"huge length", QByteArray("\xff\xff\xff\xff", 4)},
        {"unknown kind", unknownKind},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackFrameReader reader;
        reader.append(c.bytes);
        EXPECT_FALSE(reader.next().has_value());
        EXPECT_TRUE(reader.broken());
        reader.append(LoopbackFrame{LoopbackFrameKind::Connect, {}, 0, {}}.encoded());
        EXPECT_FALSE(reader.next().has_value()) << "a broken stream stays broken";
    }
}

TEST(LoopbackFrame, UuidListsAreWholeUuidsOnly) {
    const QList<QBluetoothUuid> uuids = RemoteLinkUuids::characteristics();
    EXPECT_EQ(LoopbackFrame::readUuidList(LoopbackFrame::uuidList(uuids)), uuids);
    // A uuid is 16 bytes, so 17 bytes hold one uuid and a stray byte, and the whole list is
    // refused rather than cut short.
    EXPECT_FALSE(LoopbackFrame::readUuidList(QByteArray(17, 'a')).has_value());
    // Empty input is an empty list, not a failure.
    EXPECT_EQ(LoopbackFrame::readUuidList({}), QList<QBluetoothUuid>{});
}

}  // namespace
