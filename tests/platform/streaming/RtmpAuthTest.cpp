/*
 * Checks the RTMP authentication helpers: parsing a server's refusal text into a scheme and its
 * challenge fields, building the adobe and llnw response queries from fixed client tokens, and
 * encoding a user name into a query.
 */
#include "platform/streaming/RtmpAuth.h"

#include <gtest/gtest.h>

TEST(RtmpAuth, ReadsTheServersRefusals) {
    // A refusal with an authmod but no query asks only for a user name: needsUser is set, and
    // challenged stays false until a reason=needauth query brings the salt and challenge.
    const auto need = RtmpAuth::parseRefusal("[ AccessManager.Reject ] : [ code=403 need auth; authmod=adobe ] : ");
    EXPECT_EQ(need.scheme, RtmpAuth::Scheme::Adobe);
    EXPECT_TRUE(need.needsUser);
    EXPECT_FALSE(need.challenged);

    const auto challenge = RtmpAuth::parseRefusal(
        "[ AccessManager.Reject ] : [ authmod=adobe ] : ?reason=needauth&user=bob&salt=c2Fs+/dA==&challenge=Y2g=&opaque=b3A=");
    EXPECT_TRUE(challenge.challenged);
    EXPECT_EQ(challenge.salt, "c2Fs+/dA==");  // raw, as the server wrote it
    EXPECT_EQ(challenge.challenge, "Y2g=");
    EXPECT_EQ(challenge.opaque, "b3A=");

    const auto llnw = RtmpAuth::parseRefusal("[ AccessManager.Reject ] : [ authmod=llnw ] : ?reason=needauth&nonce=abc");
    EXPECT_EQ(llnw.scheme, RtmpAuth::Scheme::Llnw);
    EXPECT_EQ(llnw.nonce, "abc");

    EXPECT_TRUE(RtmpAuth::parseRefusal("[ AccessManager.Reject ] : [ authmod=adobe ] : ?reason=authfailed").failed);
    // reason=nosuchuser counts as an authentication refusal, while a text with no authmod does
    // not.
    EXPECT_TRUE(RtmpAuth::isAuthenticationRefusal("[ AccessManager.Reject ] : [ authmod=llnw ] : ?reason=nosuchuser"));
    EXPECT_FALSE(RtmpAuth::isAuthenticationRefusal("Application not found"));
}

// Values produced by another publisher's implementation against the same challenge.
TEST(RtmpAuth, AnswersLikeOtherPublishers) {
    RtmpAuth::Refusal adobe;
    adobe.salt = "c2FsdHNhbHQ=";
    adobe.challenge = "Y2hhbGxlbmdl";
    adobe.opaque = "b3BhcXVl";
    // A fixed client token takes the place of randomToken, so the expected response is the same on
    // every run.
    EXPECT_EQ(RtmpAuth::adobeResponseQuery("bob", "s3cret", adobe, "914b95d8"),
              "?authmod=adobe&user=bob&challenge=914b95d8&response=gAroUljUs1sBRDXiIGY9Tw==&opaque=b3BhcXVl");

    RtmpAuth::Refusal llnw;
    llnw.nonce = "bm9uY2Vub25jZQ==";
    EXPECT_EQ(RtmpAuth::llnwResponseQuery("bob", "s3cret", llnw, "live", "ffb7e42b"),
              "?authmod=llnw&user=bob&nonce=bm9uY2Vub25jZQ==&cnonce=ffb7e42b&nc=00000001"
              "&response=1c69bc330f099d9fb684699e7f5ba079");
}

TEST(RtmpAuth, KeepsAUserNameFromChangingTheQuery) {
    // The ampersand and the space are percent-encoded, so a user name cannot add parameters to the
    // query or split it.
    EXPECT_EQ(RtmpAuth::userQuery(RtmpAuth::Scheme::Adobe, "a&b c"), "?authmod=adobe&user=a%26b%20c");
    EXPECT_EQ(RtmpAuth::randomToken().size(), 8);
}
