/*
 * Resetting leaves the three cleared fields holding empty text, not nothing.
 */
#include "partner/BroadcastObject.h"

void BroadcastObject::resetBroadcast() {
    broadcastId = QString("");
    rtmpUrlString = QString("");
    videoEmbedCode = QString("");
    gameInfo = GameDataObject();
}
