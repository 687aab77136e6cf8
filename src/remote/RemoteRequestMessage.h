#pragma once
#include "platform/Result.h"
#include "remote/RemoteRequestCode.h"

#include <QString>

#include <cstdint>

// One request from the remote on remoteRequestCharacteristic: "code:argument",
// and for Branding "4:which:shown". A plain value type.
struct RemoteRequestMessage {
    RemoteRequestCode code = RemoteRequestCode::StartLive;
    RemoteBrandingImages which = RemoteBrandingImages::First;  // Branding only
    bool shown = false;                                        // Branding only

    // The code is the first ":" part (a part that is no number reads as 0);
    // the arguments of requests 0 to 3 are ignored. Refused: no ":", a code
    // other than 0 to 4 (no action, no answer), a Branding request without
    // exactly three parts or with `which` other than 1 to 3.
    static Result<RemoteRequestMessage> parse(const QString& text);

    // "code:0", or "4:which:shown" with shown as 1 or 0.
    QString form() const;

    bool operator==(const RemoteRequestMessage& other) const {
        if (code != other.code) return false;
        return code != RemoteRequestCode::Branding || (which == other.which && shown == other.shown);
    }
};
