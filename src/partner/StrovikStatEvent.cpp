/*
 * Maps play-by-play codes to the box score's event texts and turns one stat event into its JSON
 * entry. The table's index is the code, so setEvent and eventString accept exactly the table's
 * seven indices, 0 to 6.
 */
#include "partner/StrovikStatEvent.h"

#include <array>

namespace {
// Indexed by StrovikEventCode's numeric value; the array's size sets the accepted code range.
constexpr std::array<const char*, 7> kEventTexts = {
    "Not Assigned", "Shot: Made", "Shot: Missed", "foul", "Free Throw: Made", "Free Throw: Missed", "",
};
}  // namespace

bool StrovikStatEvent::setEvent(int64_t code) {
    if (code < 0 || code >= static_cast<int64_t>(kEventTexts.size())) return false;
    m_event = static_cast<StrovikEventCode>(code);
    return true;
}

std::optional<QString> StrovikStatEvent::eventString(int64_t code) {
    if (code < 0 || code >= static_cast<int64_t>(kEventTexts.size())) return std::nullopt;
    return QString::fromLatin1(kEventTexts[static_cast<size_t>(code)]);
}

QJsonObject StrovikStatEvent::jsonDictionary() const {
    // Period and scores go out as decimal strings; value_or gives an empty event text for a code
    // outside the table.
    return QJsonObject{
        {"highlight", highlight},
        {"clock", clock},
        {"timer", timer},
        {"period", QString::number(m_period)},
        {"event", eventString(event()).value_or(QString(""))},
        {"team", team},
        {"player", player},
        {"number", number},
        {"scoreH", QString::number(m_scoreH)},
        {"scoreV", QString::number(m_scoreV)},
    };
}
