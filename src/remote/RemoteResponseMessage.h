#pragma once
#include "platform/Result.h"
#include "remote/RemoteResponseCode.h"

#include <QString>

#include <cstdint>

// One response of the camera on vardloToRemoteResponseCharacteristic,
// "code:value" with both unsigned ("%tu:%tu"). A plain value type.
struct RemoteResponseMessage {
    RemoteResponseCode code = RemoteResponseCode::LiveStarted;
    int64_t value = 0;  // 0 unless the code gives it a meaning (0 or 1)

    // The largest value a code carries: 1 for LiveStarted (failed) and
    // BrandingState (shown), 0 for the others.
    static int64_t maxValue(RemoteResponseCode code);

    // Exactly "code:value", a known code and a value within its range.
    static Result<RemoteResponseMessage> parse(const QString& text);
    // The value is clamped into the code's range.
    QString form() const;

    bool operator==(const RemoteResponseMessage&) const = default;
};
