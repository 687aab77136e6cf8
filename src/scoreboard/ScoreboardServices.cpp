/*
 * Builds the application-wide service set from the shared singletons and the primary screen.
 */
#include "scoreboard/ScoreboardServices.h"

#include "app/Settings.h"
#include "app/TQDevice.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "scoreboard/SBStorage.h"

#include <QGuiApplication>
#include <QScreen>

ScoreboardServices ScoreboardServices::standard() {
    return ScoreboardServices{
        SBStorage::getInstance(),
        Settings::getInstance(),
        NotificationCenter::defaultCenter(),
        Scheduler::main(),
        ImageStore::standard(),
        [] { return TQDevice::interfaceOrientation(); },
        [] {
            const QScreen* screen = QGuiApplication::primaryScreen();
            // With no primary screen, a portrait 1080 x 1920 size is used.
            return screen ? QSizeF(screen->size()) : QSizeF(1080, 1920);
        },
        {},
    };
}
