// Random and mutated replies of the support site for the live web page's
// instructions, from a fixed seed: a reply is taken whole as its text only
// when it is valid UTF-8 of at most the cap and not blank; anything else
// gives none (the page shows its built-in text). A short run by default;
// VARDLO_FUZZ_ITERATIONS sets the count.
#include "fuzz/FuzzInputs.h"
#include "live/WebPageInstructions.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// Replies near every edge: the cap with a character of several bytes across
// it, blank ones, a byte-order mark, characters of one to four bytes.
std::vector<QByteArray> replySeeds() {
    QByteArray atCap(WebPageInstructions::kMaxBytes - 4, 'a');
    atCap += "\xF0\x9F\x8F\x80";  // a basketball, four bytes, ending at the cap
    QByteArray overCap(WebPageInstructions::kMaxBytes - 1, 'b');
    overCap += "\xC3\xA9";  // one byte too many, inside a character
    return {
        QByteArray(WebPageInstructions::kBuiltInText),
        atCap,
        overCap,
        " \n\t\r ",
        kBom + "1) Log in\n2) Start Preview",
        "Sch\xC3\xBCtzen \xE2\x9C\x93 \xF0\x9F\x8F\x80 <b>Go Live</b>",
        QByteArray("line\0with a zero", 16),
    };
}

// The reply's text when a strict reader takes it whole, without the judge under test.
bool isWholeUtf8(const QByteArray& bytes) {
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

TEST(WebPageInstructionsFuzz, AReplyIsTakenWholeOnlyWhenValidBoundedAndNotBlank) {
    fuzz::ByteMutator mutator(20261217, replySeeds());
    const int runs = fuzz::iterations(20000);
    int taken = 0;
    for (int i = 0; i < runs; ++i) {
        const QByteArray reply = mutator.next();
        const std::optional<QString> text = WebPageInstructions::acceptedText(reply);
        if (text) {
            ++taken;
            ASSERT_LE(reply.size(), WebPageInstructions::kMaxBytes);
            ASSERT_FALSE(text->trimmed().isEmpty());
            // Nothing changed or lost; a leading byte-order mark may go.
            const QByteArray back = text->toUtf8();
            ASSERT_TRUE(back == reply || kBom + back == reply) << reply.toHex().toStdString();
        } else {
            ASSERT_TRUE(reply.size() > WebPageInstructions::kMaxBytes || !isWholeUtf8(reply) ||
                        QString::fromUtf8(reply).remove(QChar(0xFEFF)).trimmed().isEmpty())
                << reply.toHex().toStdString();
        }
    }
    // The seeds keep valid texts coming: the accepting side is exercised too.
    EXPECT_GT(taken, 0);
}

}  // namespace
