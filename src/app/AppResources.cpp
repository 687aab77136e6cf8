/*
 * Registers the packaged resources exactly once, however often ensureLoaded() is called.
 */
#include "app/AppResources.h"

#include <QtGlobal>

static void initVardloResources() {
    Q_INIT_RESOURCE(resources);
}

void AppResources::ensureLoaded() {
    // A function-local static runs its initialiser once, even when first calls come at the same
    // time.
    static const bool loaded = [] {
        initVardloResources();
        return true;
    }();
    (void)loaded;
}
