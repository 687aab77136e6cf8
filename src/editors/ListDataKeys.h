#pragma once
#include <QString>

// The keys that name the pick lists of the game attributes: the attributes
// editor opens a list by its key, and the list controller fills it by that key.
namespace list_data_keys {
inline const QString kTeamKey = QStringLiteral("TeamDataKey");
inline const QString kGameTypeKey = QStringLiteral("GameTypeDataKey");
inline const QString kDescriptionKey = QStringLiteral("GameDescriptionDataKey");
inline const QString kScoreTypeKey = QStringLiteral("ScoreTypeDataKey");
}  // namespace list_data_keys
