#pragma once
#include "partner/ZembraRecords.h"

#include <QString>

// What a request to the partner streaming platform was, for its error title
// and some status texts. The numbers are the platform client's own.
enum class ZembraRequestType : int {
    Login = 0,
    ForgotPassword = 1,
    Signup = 2,
    CreateEvent = 3,
    StopEvent = 4,
    ChannelInformation = 5,
    Categories = 6,
};

namespace zembra_status {
// The error title of a request type; null for a number above 6 (or below 0).
QString getTitleForType(int type);
// The outcome of an HTTP status code (0: no HTTP reply, `transportError`
// then says why) for a request type: valid for 200, 201 and 204 (except 200
// on a sign-up), else a message and the type's title.
ResponseObject isValidResponse(int statusCode, ZembraRequestType type, const QString& transportError = {});
// The standard phrase of an HTTP status code ("not found").
QString standardPhrase(int statusCode);
}  // namespace zembra_status
