#pragma once
#include "platform/Result.h"
#include "remote/RemoteStatusMessage.h"

#include <QString>

#include <cstdint>
#include <vector>

// What the camera tells the remote in a sync, gathered by the camera screen.
struct RemoteSyncValues {
    // Initial sync.
    int64_t batteryLevel = 0;
    int64_t batteryState = 0;       // RemoteBatteryState
    int64_t liveStatusFlags = 9;    // LiveStreamStatusFlags
    bool boardVisible = true;
    int64_t boardStyle = 0;         // SBStyle
    RemoteClockModeValue clockMode;
    int64_t nineBallRack = 0;
    bool homePossession = false;
    // Full sync, before the initial sync's items.
    int64_t recordedSeconds = 0;
    int64_t homeScore = 0;
    int64_t awayScore = 0;
    QString homeName;
    QString awayName;
    int64_t period = 0;
    QString description;
    int64_t awayColor = 0;
    int64_t homeColor = 0;
    int64_t homeSetScore = 0;
    int64_t awaySetScore = 0;
    bool audioMuted = false;
    RemoteClockValues clockValues;
    // Written alone before a full sync's batch.
    double zoom = 1.0;
};

// Status messages joined by ";" in one write, no prefix: the camera's answer
// to the remote's sync command. A plain value type.
struct RemoteSyncBatch {
    // A full sync holds 21 items; a peer's batch of more is refused whole.
    static constexpr int kMaxItems = 32;

    std::vector<RemoteStatusMessage> items;

    // The eight items answering "2:0": battery level, battery state, live
    // status flags, board visible, board style, clock mode, nine-ball rack,
    // possession.
    static RemoteSyncBatch initialSync(const RemoteSyncValues& values);
    // The items answering "2:1": recorded seconds, home score, away score,
    // home name, away name, period, description, away colour, home colour,
    // home set score, away set score, muted, clock values, then the initial
    // sync's eight. Status 37 (zoom) goes before it as its own message:
    // zoomMessage().
    static RemoteSyncBatch fullSync(const RemoteSyncValues& values);
    static RemoteStatusMessage zoomMessage(const RemoteSyncValues& values);

    // The items joined by ";", at most RemoteMessageLimits::kMaxWriteBytes
    // UTF-8 bytes: the texts (names, description) share what the numbers
    // leave, each an equal share, a shorter text leaving the rest of its share
    // to the longer ones (RemoteOutgoingText::shareBytes), each cut between
    // whole characters.
    QString form() const;

    // Reads a batch as the remote does: split at ";", every item a status.
    // Refused whole: an item refused, more than kMaxItems items, more bytes
    // than one write.
    static Result<RemoteSyncBatch> parse(const QString& text);

    bool operator==(const RemoteSyncBatch&) const = default;
};
