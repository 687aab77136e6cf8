#pragma once
#include "partner/BroadcastObject.h"
#include "partner/StrovikStatEvent.h"
#include "partner/TeamObject.h"

#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

// The request bodies of the statistics service, built from the client's
// broadcast and stat events. Pure functions; any thread.
namespace strovik_bodies {

QJsonObject loginJsonDictionary(const QString& clientId, const QString& clientSecret, const QString& userName,
                                const QString& password);
QJsonObject forgotPasswordJsonDictionary(const QString& userName);
QJsonObject createBroadcastJsonDictionary(const BroadcastObject& broadcast);
QJsonObject stopBroadcastJsonDictionary(const BroadcastObject& broadcast);

// The box score: "gameInfo", "visitor", "home" and "playByPlay" (the events
// in the order they were added).
QJsonObject createJsonDictionary(const BroadcastObject& broadcast, const std::vector<StrovikStatEvent>& events);
QJsonObject jsonDictionaryForGameInfo(const BroadcastObject& broadcast);
QJsonObject jsonDictionaryForTeam(const TeamObject& team, const std::optional<QString>& score);
QJsonObject jsonDictionaryForEvent(const StrovikStatEvent& event);

// Percent-encoding that leaves what a URL host allows (the embed code and
// film id of the box score are sent so).
QString hostEncoded(const QString& text);

}  // namespace strovik_bodies
