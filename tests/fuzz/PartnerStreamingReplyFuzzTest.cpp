// Random and mutated replies of the partner streaming platform, from a fixed
// seed, through every reader and the status check: nothing crashes, and a
// reader's outcome keeps its promises, under the sanitizers: fuzz_tests links
// a sanitized copy of only the partner clients and the layers below them.
// VARDLO_FUZZ_ITERATIONS=1000000 is the long run.
#include "fuzz/FuzzInputs.h"
#include "partner/ZembraRecords.h"
#include "partner/ZembraStatusCheck.h"

#include <gtest/gtest.h>

namespace {

std::vector<QByteArray> streamingReplySeeds() {
    return {
        R"({"status":"success","data":{"token":"t","fullName":"F","channelUri":"u","livesource":{"streamUri":"s","streamKey":"k"},"channels":[{"address2":"a","email":"e","emailVerified":true,"id":7,"name":"n"}]}})",
        R"({"status":"success","data":[{"id":"a","title":"A","mediaSlug":"m","isArchived":false,"createdAt":"c","eventUri":"u"},{"id":2}]})",
        R"({"status":"success","data":{"id":991,"title":"T","description":"D","timezone":"UTC","bandwidth":4500.5}})",
        R"({"status":"fail","message":"nope"})",
        R"({"status":"success","data":[{"categoryName":"Basketball"},{"categoryName":null},{}]})",
        R"({"status":null,"data":null,"message":[1,2,{"x":1e308}]})",
        R"({"status":"success","data":{"livesource":[],"channels":{"id":1}}})",
        "[]",
        "\"status\"",
    };
}

TEST(PartnerStreamingReaderFuzz, ReadersSurviveAnyReply) {
    fuzz::ByteMutator mutator(0x5eb7a, streamingReplySeeds());
    const int count = fuzz::iterations(8000);
    for (int i = 0; i < count; ++i) {
        const QByteArray body = mutator.next();
        const QJsonObject reply = zembra_json::replyObject(body);
        if (const auto login = LoginDataObject::dataObjectFromResponse(reply)) {
            for (const auto& channel : login->channels) (void)channel.channelId.size();
        }
        const ChannelObject channel = ChannelObject::channelObjectFromData(reply);
        const EventResponseObject event = EventResponseObject::dataObjectFromResponse(reply);
        const auto events = EventResponseObject::arrayWithEventsFromResponse(reply);
        const QStringList names = CategoryObject::categoryNamesFromData(reply);
        (void)zembra_json::parsedReply(body);
        // A reply that is no success always says what went wrong.
        if (reply.value("status").toString() != "success") {
            ASSERT_FALSE(channel.errorMessage.isEmpty());
            ASSERT_FALSE(event.errorMessage.isEmpty());
            ASSERT_EQ(events.size(), 1);
            ASSERT_FALSE(events[0].errorMessage.isEmpty());
        }
        for (const QString& name : names) ASSERT_FALSE(name.isNull());
        const int code = mutator.pick(700) - 50;
        const ResponseObject check = zembra_status::isValidResponse(code, ZembraRequestType(mutator.pick(7)));
        ASSERT_EQ(check.isValid, check.message.isNull());
    }
}

}  // namespace
