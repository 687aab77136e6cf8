#pragma once
#include <QString>

#include <cstdint>
#include <vector>

// Texts the camera writes into messages for the remote (team names, the
// description). The protocol has no escaping, so a text must not hold a
// separator, and one BLE write carries at most 512 bytes, so texts are cut
// to share what a message leaves them.
namespace RemoteOutgoingText {

// ";" ends a sync batch item and ":" ends a value, so a team name holding
// either could forge a field: they become "," and ".". Control characters
// (a zero byte ends the remote's reading) become spaces.
inline constexpr char16_t kSemicolonReplacement = u',';
inline constexpr char16_t kColonReplacement = u'.';
QString clean(const QString& text);

// The longest start of `text` whose UTF-8 form has at most `maxBytes` bytes,
// cut between whole characters (grapheme clusters: a letter keeps its accent,
// a flag both halves).
QString cutToBytes(const QString& text, int64_t maxBytes);

// Shares `budget` bytes out among texts of these UTF-8 lengths: each gets an
// equal share; a text shorter than its share keeps its length and leaves the
// rest to the longer ones. The shares never add up to more than the budget.
std::vector<int64_t> shareBytes(const std::vector<int64_t>& lengths, int64_t budget);

}  // namespace RemoteOutgoingText
