/*
 * Reads an organization's id, name and games remaining from the reply object, and its sport id,
 * stream key and team from the nested user_settings object.
 */
#include "partner/OrganizationDataObject.h"

#include "partner/StrovikJson.h"

OrganizationDataObject OrganizationDataObject::fromDictionary(const QJsonObject& item) {
    using strovik_json::textOr;
    OrganizationDataObject organization;
    organization.orgId = textOr(item, "id");
    organization.name = strovik_json::shownText(item, "name");
    organization.gamesRemaining = textOr(item, "games_remaining");
    const QJsonObject settings = strovik_json::object(item, "user_settings");
    organization.sportId = textOr(settings, "sport_id");
    organization.streamKey = textOr(settings, "stream_key");
    organization.team = textOr(settings, "team");
    return organization;
}
