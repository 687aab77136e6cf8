#pragma once
#include "platform/Result.h"
#include "remote/RemoteCommandMessage.h"

#include <QString>

#include <vector>

// Several commands in one text: the marker "29=>", then command messages
// joined by ";". A plain value type: parse and form on any thread.
struct RemoteCommandBatch {
    static constexpr const char* kMarker = "29=>";
    // Far more than any remote sends at once (its full sync is about 20);
    // a longer batch is refused whole, so its reading stays bounded.
    static constexpr int kMaxItems = 64;

    std::vector<RemoteCommandMessage> commands;
    // Why items were left out (no ":", refused values); at most kMaxItems.
    std::vector<ResultError> skipped;

    // A text holding the marker anywhere is a batch.
    static bool isBatch(const QString& text);

    // Reads the text between the first marker and the next one (or the end);
    // what stands before the first marker is ignored. Each ";" item is read
    // as a command in order; items without ":" and refused items are skipped,
    // and so are a chunk-size and a nested batch-marker item, which have no
    // effect inside a batch. Refused whole: no marker (NoSeparator), more than
    // kMaxItems items (TooManyItems), a longer text than any received value.
    static Result<RemoteCommandBatch> parse(const QString& text);

    // "29=>" and the commands joined by ";".
    QString form() const;

    bool operator==(const RemoteCommandBatch& other) const { return commands == other.commands; }
};
