#pragma once

// The packaged resources (settings pages, images, sounds) live in a static
// library, so they must be registered once before use.
class AppResources {
public:
    static void ensureLoaded();
};
