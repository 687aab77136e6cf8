#pragma once
#include "app/ImageStore.h"

#include <QSizeF>
#include <cstdint>
#include <functional>

class NotificationCenter;
class SBStorage;
class Scheduler;
class Settings;

// What a board works with, handed in so tests can build a board over fresh stores, a
// private notification centre and a manual clock.
struct ScoreboardServices {
    SBStorage& storage;
    const Settings& settings;
    NotificationCenter& center;
    Scheduler& scheduler;  // the board's clocks tick on it; redraws are paced on it
    ImageStore images;     // team logos and branding images
    // The interface orientation the board is laid out for: 1, 2 portrait; 3, 4 landscape.
    std::function<int64_t()> interfaceOrientation;
    // The screen the camera picture is shown on, in points (either side first).
    std::function<QSizeF()> screenSize;
    // That screen's orientation (1, 2 portrait; 3, 4 landscape). Empty: interfaceOrientation.
    std::function<int64_t()> screenOrientation;

    // The application's services: the shared stores, the default centre, the main scheduler,
    // the main window's orientation and the primary screen.
    static ScoreboardServices standard();
};
