/*
 * Reads an event's id and name from one reply object into a plain value.
 */
#include "partner/EventDataObject.h"

#include "partner/StrovikJson.h"

EventDataObject EventDataObject::fromDictionary(const QJsonObject& item) {
    EventDataObject event;
    event.eventId = strovik_json::textOr(item, "id");
    event.name = strovik_json::shownText(item, "name");
    return event;
}
