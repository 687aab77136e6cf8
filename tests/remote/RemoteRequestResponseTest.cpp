/*
 * Checks the request and response messages of the remote link in their code:value text form. Each
 * request row is parsed, formed and parsed again, so parse and form must agree. Each response row
 * is formed and then parsed back. Malformed texts must fail with the RemoteParseError named in
 * their row, and response values outside what their code allows are clamped when formed.
 */
#include "RemoteCodecPrinters.h"

#include "remote/RemoteParseError.h"

#include <gtest/gtest.h>

namespace {

using R = RemoteRequestCode;
using E = RemoteParseError;

TEST(RemoteRequestMessage, EveryRequestParsesAndForms) {
    struct Row {
        const char* name;
        const char* text;
        RemoteRequestMessage request;
        const char* formed;
    };
    // Requests other than branding ignore their arguments and form them as 0, so "2:" and
    // "3:x:y:z" are accepted. Branding takes an image selector from 1 to 3 and a shown flag given
    // as digits or as words such as "NO" and "yes".
    const Row rows[] = {
        {"start live", "0:0", {R::StartLive}, "0:0"},
        {"stop live", "1:0", {R::StopLive}, "1:0"},
        {"start live too", "2:", {R::StartLiveToo}, "2:0"},
        {"dim screen, arguments ignored", "3:x:y:z", {R::DimScreen}, "3:0"},
        {"show both branding images", "4:3:1", {R::Branding, RemoteBrandingImages::Both, true}, "4:3:1"},
        {"hide the first", "4:1:NO", {R::Branding, RemoteBrandingImages::First, false}, "4:1:0"},
        {"show the second", "4:2:yes", {R::Branding, RemoteBrandingImages::Second, true}, "4:2:1"},
        {"a code that is no number starts live", "go:0", {R::StartLive}, "0:0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<RemoteRequestMessage> parsed = RemoteRequestMessage::parse(row.text);
        ASSERT_TRUE(parsed.ok()) << parsed.errorText().toStdString();
        EXPECT_EQ(parsed.value(), row.request);
        EXPECT_EQ(row.request.form(), row.formed);
        // Parsing the formed text again must give the same request, so normalisation such as "NO"
        // becoming 0 loses nothing.
        const Result<RemoteRequestMessage> again = RemoteRequestMessage::parse(row.request.form());
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(again.value(), row.request);
    }
}

TEST(RemoteRequestMessage, MalformedRequestsGetNoAnswer) {
    struct Row {
        const char* name;
        QString text;
        RemoteParseError error;
    };
    // A code that is no number parses as StartLive (see "go:0" above), but a negative code or one
    // beyond 64 bits is refused as an unknown code.
    const Row rows[] = {
        {"empty text", "", E::NoSeparator},
        {"no colon", "0", E::NoSeparator},
        {"request 5 has no action", "5:0", E::UnknownCode},
        {"negative request", "-1:0", E::UnknownCode},
        {"request beyond 64 bits", "18446744073709551616:0", E::UnknownCode},
        {"branding without shown", "4:1", E::WrongItemCount},
        {"branding with a fourth part", "4:1:1:1", E::ExtraField},
        {"branding images 0", "4:0:1", E::OutOfRange},
        {"branding images 4", "4:4:1", E::OutOfRange},
        {"branding images no number", "4:x:1", E::NotANumber},
        {"over-long", "0:" + QString(5000, u'0'), E::TooLong},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<RemoteRequestMessage> parsed = RemoteRequestMessage::parse(row.text);
        ASSERT_FALSE(parsed.ok());
        // The error is compared as an int code, and the parser's text is printed when it differs.
        EXPECT_EQ(parsed.errorCode(), int(row.error)) << parsed.errorText().toStdString();
    }
}

TEST(RemoteResponseMessage, EveryResponseFormsAndParses) {
    using C = RemoteResponseCode;
    struct Row {
        const char* name;
        RemoteResponseMessage response;
        const char* formed;
    };
    // Only LiveStarted and BrandingState take the value 1 in these rows; the other responses use
    // 0.
    const Row rows[] = {
        {"live started", {C::LiveStarted, 0}, "0:0"},
        {"live start failed", {C::LiveStarted, 1}, "0:1"},
        {"live stopped as requested", {C::LiveStoppedAsRequested, 0}, "1:0"},
        {"live reconnecting", {C::LiveReconnecting, 0}, "2:0"},
        {"event screen opened", {C::EventScreenOpened, 0}, "3:0"},
        {"event screen closed", {C::EventScreenClosed, 0}, "4:0"},
        {"live is on", {C::LiveIsOn, 0}, "5:0"},
        {"live stopped without request", {C::LiveStoppedWithoutRequest, 0}, "6:0"},
        {"recording is on", {C::RecordingIsOn, 0}, "7:0"},
        {"live and recording are on", {C::LiveAndRecordingAreOn, 0}, "8:0"},
        {"dimming scheduled", {C::DimmingScheduled, 0}, "9:0"},
        {"branding hidden", {C::BrandingState, 0}, "10:0"},
        {"branding shown", {C::BrandingState, 1}, "10:1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.response.form(), row.formed);
        const Result<RemoteResponseMessage> parsed = RemoteResponseMessage::parse(row.formed);
        ASSERT_TRUE(parsed.ok()) << parsed.errorText().toStdString();
        EXPECT_EQ(parsed.value(), row.response);
    }
    // Unsigned on the wire: a value outside the code's range is clamped, never negative.
    EXPECT_EQ(RemoteResponseMessage({C::LiveStarted, -1}).form(), "0:0");
    // LiveIsOn allows only 0, so 7 is clamped down to it.
    EXPECT_EQ(RemoteResponseMessage({C::LiveIsOn, 7}).form(), "5:0");
}

TEST(RemoteResponseMessage, MalformedResponsesAreRefused) {
    struct Row {
        const char* name;
        QString text;
        RemoteParseError error;
    };
    // Unlike a request such as "2:", a response with an empty value is refused as NotANumber, and
    // a value past its code's range is refused rather than clamped.
    const Row rows[] = {
        {"empty text", "", E::NoSeparator},
        {"no colon", "5", E::NoSeparator},
        {"extra field", "5:0:0", E::ExtraField},
        {"code 11", "11:0", E::UnknownCode},
        {"value 2 for a start", "0:2", E::OutOfRange},
        {"value 1 for live on", "5:1", E::OutOfRange},
        {"no value", "5:", E::NotANumber},
        {"over-long", "5:" + QString(600, u'0'), E::TooLong},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<RemoteResponseMessage> parsed = RemoteResponseMessage::parse(row.text);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.errorCode(), int(row.error)) << parsed.errorText().toStdString();
    }
}

}  // namespace
