#pragma once
#include "platform/Result.h"
#include "remote/RemoteCommandCode.h"

#include <QString>

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

// The value of a command, in the shape its row in RemoteCommandTable gives:
// nothing, a truth value, an integer, a decimal, a text, or a list of
// integers or decimals.
using RemoteCommandValue =
    std::variant<std::monostate, bool, int64_t, double, QString, std::vector<int64_t>, std::vector<double>>;

// One command from the remote, "code:value" on remoteTextCharacteristic.
// A plain value type: parse and form on any thread.
struct RemoteCommandMessage {
    RemoteCommandCode code = RemoteCommandCode::VersionCheck;
    RemoteCommandValue value;

    // The value read as its shape; a default when the shape differs.
    bool truth() const;
    int64_t integer() const;
    double decimal() const;
    QString text() const;
    std::vector<int64_t> integers() const;
    std::vector<double> decimals() const;

    // Reads one command. The code is the first ":" part, a part that does not
    // begin with a number reading as 0 ("x:1" is a version check); the value
    // is the second part only ("6:A:B" names the home team A). Refused, with
    // a RemoteParseError code: no ":", a code outside the table, a value not
    // of its row's shape or outside its range, a list with the wrong number
    // of items, a text longer than any received value.
    static Result<RemoteCommandMessage> parse(const QString& text);
    static Result<RemoteCommandMessage> parseUtf8(std::string_view text);

    // "code:value" as the remote writes it; texts pass RemoteOutgoingText::clean.
    QString form() const;

    bool operator==(const RemoteCommandMessage&) const = default;
};
