#pragma once
#include "platform/Result.h"

#include <QJsonObject>
#include <QString>

// Told about the statistics client's requests, on the GUI thread; every
// operation is optional. The four reply reports hand over the service's
// reply object (the receiver reads "status" and "message"), or a failure
// with a text fit to show when no reply could be read.
class StrovikApiDelegate {
public:
    // The requests that need a valid sign-in to go on.
    enum class SignedInRequest { StopBroadcast, Boxscore };

    virtual ~StrovikApiDelegate() = default;
    virtual void strovikApiLoginResponse(const Result<QJsonObject>& /*reply*/) {}
    virtual void strovikApiForgotPasswordResponse(const Result<QJsonObject>& /*reply*/) {}
    virtual void strovikApiOrganizationResponse(const Result<QJsonObject>& /*reply*/) {}
    virtual void strovikApiEventResponse(const Result<QJsonObject>& /*reply*/) {}
    virtual void strovikApiDidCreateBroadcast(const QString& /*message*/) {}
    virtual void strovikApiBroadcastCouldNotBeCreatedWithError(const QString& /*error*/) {}
    virtual void strovikApiDidStopBroadcast(const QString& /*message*/) {}
    virtual void strovikApiBroadcastDidStopWithError(const QString& /*error*/) {}
    virtual void strovikApiDidCreateBoxscore(const QString& /*message*/) {}
    virtual void strovikApiBoxscoreCouldNotBeCreated(const QString& /*error*/) {}
    // The service refused the token (HTTP 401) of a broadcast stop or a box
    // score: it goes on only after a new sign-in. Told as that request's
    // failure unless the delegate signs in again.
    virtual void strovikApiSignInExpired(SignedInRequest request, const QString& error) {
        if (request == SignedInRequest::StopBroadcast) strovikApiBroadcastDidStopWithError(error);
        else strovikApiBoxscoreCouldNotBeCreated(error);
    }
};
