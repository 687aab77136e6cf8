#pragma once
#include "platform/Result.h"
#include "remote/RemoteStatusCode.h"

#include <QString>

#include <cstdint>
#include <string_view>
#include <variant>

// The value of a ClockMode status: which game clock, and the shot clock.
struct RemoteClockModeValue {
    RemoteClockMode mode = RemoteClockMode::NoGameClock;
    bool shotClockShown = false;
    bool operator==(const RemoteClockModeValue&) const = default;
};

// The value of a ClockValues status, in seconds.
struct RemoteClockValues {
    bool countsUp = false;
    double gameClock = 0;
    double gameClockReset = 0;
    double shotClock = 0;
    double shotClockReset = 0;
    double secondShotClockReset = 0;
    bool operator==(const RemoteClockValues&) const = default;
};

// A whole number (Unsigned, Signed and Zero rows), a decimal, a text, or one
// of the two clock values.
using RemoteStatusValue = std::variant<int64_t, double, QString, RemoteClockModeValue, RemoteClockValues>;

// One status message of the camera, "code:value" on
// centralToPeripheralCharacteristic, alone or as an item of a RemoteSyncBatch.
// A plain value type: form and parse on any thread.
struct RemoteStatusMessage {
    RemoteStatusCode code = RemoteStatusCode::SyncFinished;
    RemoteStatusValue value = int64_t(0);

    static RemoteStatusMessage number(RemoteStatusCode code, int64_t value) { return {code, value}; }
    static RemoteStatusMessage text(RemoteStatusCode code, const QString& value) { return {code, value}; }
    static RemoteStatusMessage decimal(RemoteStatusCode code, double value) { return {code, value}; }
    static RemoteStatusMessage clockMode(RemoteClockModeValue value) { return {RemoteStatusCode::ClockMode, value}; }
    static RemoteStatusMessage clockValues(RemoteClockValues value) {
        return {RemoteStatusCode::ClockValues, value};
    }

    bool isText() const;

    // "code:value" in the form its row gives, numbers clamped into the row's
    // range (a value of another shape than the row's writes as 0). A text is
    // cleaned of ";" and ":" (RemoteOutgoingText::clean) and cut so that the
    // message fits one write; the second form cuts it to `maxTextBytes`.
    QString form() const;
    QString form(int64_t maxTextBytes) const;

    // Reads "code:value" as the remote reads it: exactly one ":", a code the
    // table holds, a value of its row's form within its range.
    static Result<RemoteStatusMessage> parse(const QString& text);
    static Result<RemoteStatusMessage> parseUtf8(std::string_view text);

    bool operator==(const RemoteStatusMessage&) const = default;
};
