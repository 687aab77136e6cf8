// Every value the companion remote notifies is outside input: random and
// mutated messages of every form, under the sanitizers. No crash, no
// undefined behaviour, every reading bounded, and what the codec accepts it
// forms again into a message that reads back the same.
#include "FuzzInputs.h"

#include "remote/RemoteCommandBatch.h"
#include "remote/RemoteCommandMessage.h"
#include "remote/RemoteMessageLimits.h"
#include "remote/RemoteProtocolVersion.h"
#include "remote/RemoteReceivedText.h"
#include "remote/RemoteRequestMessage.h"
#include "remote/RemoteResponseMessage.h"
#include "remote/RemoteStatusMessage.h"
#include "remote/RemoteSyncBatch.h"

#include <gtest/gtest.h>

namespace {

// One example of every form the protocol has.
std::vector<QByteArray> everyForm() {
    // The seeds hold one example of every form, plus values with a trailing zero byte and
    // multi-byte UTF-8. Each is built with an explicit length of 10, so the zero is kept. Batches
    // include a leading plain command and `29=>` in the middle.
    std::vector<QByteArray> seeds = {
        // Commands, 0 to 29.
        "0:4.1.0.20", "1:128", "2:1", "2:0", "3:0", "4:0", "5:0", "5:1", "5:2", "6:Lions", "7:Tigers", "8:2nd",
        "9:Cup final", "10:14,16777215", "11:3,2", "12:1", "13:2", "14:3", "15:4", "16:-3", "17:600.5,24", "18:511",
        "19:Yes", "20:120,0,45.5,0", "21:1", "22:0.5", "23:0", "24:0", "25:0", "26:2", "27:0", "28:30", "29:0",
        // Batches.
        "29=>6:H;7:A;11:3,2;17:12.5,24;21:1", "7:X;29=>6:H;7:A", "29=>1:100;29:0;6:H;29=>7:A",
        // Requests.
        "0:0", "1:0", "2:0", "3:0", "4:3:1", "4:1:0",
        // Responses.
        "0:1", "5:0", "10:1",
        // Statuses, alone.
        "14:4.1.0.20", "23:-1", "37:2.5", "38:0",
        // Received bytes: zero-terminated, multi-byte.
        QByteArray("6:Malm\xc3\xb6\0", 10), QByteArray("9:\xf0\x9f\x87\xb8\xf0\x9f\x87\xaa", 10),
    };
    // These values feed the three batches `RemoteSyncBatch` generates, so the seeds also contain
    // the forms the app writes itself.
    RemoteSyncValues values;
    values.homeName = "Lions";
    values.awayName = QString::fromUtf8("Malmö FF");
    values.description = "Cup final";
    values.clockMode = {RemoteClockMode::CountsUp, true};
    values.clockValues = {true, 754.3, 1200, 24, 24, 14};
    seeds.push_back(RemoteSyncBatch::initialSync(values).form().toUtf8());
    seeds.push_back(RemoteSyncBatch::fullSync(values).form().toUtf8());
    seeds.push_back(RemoteSyncBatch::zoomMessage(values).form().toUtf8());
    return seeds;
}

// What the codec accepts, it forms again; that form reads back to itself.
void readEveryWay(const QString& text, int run) {
    // Only the batch parser is gated on `isBatch`. Every other parser sees every text, so one text
    // may be accepted by several of them.
    if (RemoteCommandBatch::isBatch(text)) {
        const Result<RemoteCommandBatch> batch = RemoteCommandBatch::parse(text);
        if (batch) {
            // The commands and the skipped items together count toward the batch's item limit.
            ASSERT_LE(batch.value().commands.size() + batch.value().skipped.size(),
                      size_t(RemoteCommandBatch::kMaxItems)) << "run " << run;
            // Forms are compared after one parse. The first parse may normalize the input, but its
            // form must then be stable.
            const Result<RemoteCommandBatch> again = RemoteCommandBatch::parse(batch.value().form());
            ASSERT_TRUE(again.ok()) << "run " << run;
            ASSERT_EQ(again.value().form(), batch.value().form()) << "run " << run;
        }
    }
    const Result<RemoteCommandMessage> command = RemoteCommandMessage::parse(text);
    if (command) {
        const Result<RemoteCommandMessage> again = RemoteCommandMessage::parse(command.value().form());
        ASSERT_TRUE(again.ok()) << "run " << run << ": " << command.value().form().toStdString();
        ASSERT_EQ(again.value().form(), command.value().form()) << "run " << run;
    }
    const Result<RemoteRequestMessage> request = RemoteRequestMessage::parse(text);
    if (request) {
        const Result<RemoteRequestMessage> again = RemoteRequestMessage::parse(request.value().form());
        // Requests and responses have value equality, so here the parsed values are compared, not
        // their forms.
        ASSERT_TRUE(again.ok() && again.value() == request.value()) << "run " << run;
    }
    const Result<RemoteResponseMessage> response = RemoteResponseMessage::parse(text);
    if (response) {
        const Result<RemoteResponseMessage> again = RemoteResponseMessage::parse(response.value().form());
        ASSERT_TRUE(again.ok() && again.value() == response.value()) << "run " << run;
    }
    const Result<RemoteStatusMessage> status = RemoteStatusMessage::parse(text);
    if (status) {
        const QString formed = status.value().form();
        // A status form must also fit into one write.
        ASSERT_LE(formed.toUtf8().size(), RemoteMessageLimits::kMaxWriteBytes) << "run " << run;
        const Result<RemoteStatusMessage> again = RemoteStatusMessage::parse(formed);
        ASSERT_TRUE(again.ok()) << "run " << run << ": " << formed.toStdString();
        ASSERT_EQ(again.value().form(), formed) << "run " << run;
    }
    const Result<RemoteSyncBatch> sync = RemoteSyncBatch::parse(text);
    if (sync) {
        ASSERT_LE(sync.value().items.size(), size_t(RemoteSyncBatch::kMaxItems)) << "run " << run;
        const Result<RemoteSyncBatch> again = RemoteSyncBatch::parse(sync.value().form());
        ASSERT_TRUE(again.ok()) << "run " << run;
        ASSERT_EQ(again.value().form(), sync.value().form()) << "run " << run;
    }
    // `<=>` binds tighter than `==`, so this reads `compare(text, current) == (0 <=>
    // compare(current, text))`. Swapping the arguments must reverse the ordering: if text is
    // greater than current, current must be less than text.
    const QString current = QString::fromLatin1(RemoteProtocolVersion::kCurrent);
    ASSERT_TRUE(RemoteProtocolVersion::compare(text, current) == 0 <=> RemoteProtocolVersion::compare(current, text))
        << "run " << run;
}

// Logging every refused value of a million would drown the run's output.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Every mutated value is decoded. Accepted text goes through every parser. Refused bytes are also
// read in their lossy UTF-8 form.
TEST(RemoteMessageFuzz, RandomAndMutatedMessagesAreReadWithinTheirBounds) {
    fuzz::ByteMutator mutator(20261215, everyForm());
    // The previous handler is put back at the end, so later tests log as usual.
    const QtMessageHandler previous = qInstallMessageHandler(quiet);
    const int runs = fuzz::iterations(5000);
    // An `ASSERT` inside `readEveryWay` returns only from that helper. Checking `HasFatalFailure`
    // here is what stops the loop.
    for (int run = 0; run < runs && !::testing::Test::HasFatalFailure(); ++run) {
        const QByteArray bytes = mutator.next();
        const Result<QString> text = RemoteReceivedText::decode(bytes);
        if (text) {
            ASSERT_LE(text.value().toUtf8().size(), RemoteMessageLimits::kMaxReceivedBytes) << "run " << run;
            readEveryWay(text.value(), run);
        } else {
            // A refusal must always carry an error text.
            ASSERT_FALSE(text.errorText().isEmpty()) << "run " << run;
            // The parsers also meet what a lossy decoding would have made of it.
            readEveryWay(QString::fromUtf8(bytes), run);
        }
    }
    qInstallMessageHandler(previous);
}

// Texts of any content and length, with a large home score, go through `fullSync`. The result must
// fit one write, be valid UTF-8, and parse back item for item.
TEST(RemoteMessageFuzz, AnyTextsSentToTheRemoteFitOneWriteAndCannotForgeAnItem) {
    fuzz::ByteMutator mutator(7, everyForm());
    const int runs = fuzz::iterations(2000);
    for (int run = 0; run < runs && !::testing::Test::HasFatalFailure(); ++run) {
        RemoteSyncValues values;
        // Texts of any length and content, valid or not, repeated to go past one write.
        values.homeName = QString::fromUtf8(mutator.next()).repeated(1 + mutator.pick(4));
        values.awayName = QString::fromUtf8(mutator.next());
        values.description = QString::fromUtf8(mutator.next()).repeated(1 + mutator.pick(8));
        // `pick(1 << 30)` is at most 2^30−1, and the shift is at most 33, so the score stays below
        // 2^63 and fits int64. For example, 1000 << 20 is 1048576000.
        values.homeScore = int64_t(mutator.pick(1 << 30)) << mutator.pick(34);
        const QByteArray formed = RemoteSyncBatch::fullSync(values).form().toUtf8();
        // Shortening texts to fit must not cut a multi-byte character, or the next check would
        // fail.
        ASSERT_LE(formed.size(), RemoteMessageLimits::kMaxWriteBytes) << "run " << run;
        ASSERT_TRUE(RemoteReceivedText::isUtf8(formed.constData(), formed.size())) << "run " << run;
        const Result<RemoteSyncBatch> parsed = RemoteSyncBatch::parse(QString::fromUtf8(formed));
        ASSERT_TRUE(parsed.ok()) << "run " << run << ": " << parsed.errorText().toStdString();
        // A `fullSync` batch parses back to 21 items whatever its texts hold. A separator inside a
        // text can never add or remove an item.
        ASSERT_EQ(parsed.value().items.size(), 21u) << "run " << run;
    }
}

}  // namespace
