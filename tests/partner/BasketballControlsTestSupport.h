/*
 * Puts together the basketball controls over a real board with no camera screen: a board world
 * giving storage, scheduler and notification center, a fake statistics service and client, a fake
 * wizard, and recordings of alerts, notifications and sent messages. The constructor installs the
 * presenter and the observers before the controller exists. It then builds the board for the
 * stored style and hands it to the controller last. The destructor drops the controller before it
 * clears the presenter.
 */
#pragma once
#include "FakeBasketballWizard.h"
#include "FakeStrovikService.h"
#include "app/TQAlert.h"
#include "live/LiveStreamNotifications.h"
#include "main_screen/UIEngine.h"
#include "partner/StrovikApi.h"
#include "partner/basketball/BasketballViewController.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardTestSupport.h"
#include "support/RecordingAlertPresenter.h"

#include <QNetworkAccessManager>
#include <memory>
#include <string>
#include <vector>

// The basketball controls over a real Logoboard on a frame chain, with a fake
// wizard, a statistics client talking to a local fake service, recorded alerts
// and a manual clock.
struct BasketballControlsWorld {
    BoardWorld world;
    CaptureChain chain;
    FakeStrovikService fake;
    QNetworkAccessManager network;
    // fake and network are declared before api, so both already exist when this initializer runs.
    StrovikApi api{StrovikServiceConfig::make(fake.baseUrl().toString(), "0f8fad5b-d9cb-469f-a165-70867728950e",
                                              "abcdefghij0123456789ABCDEFGHIJ0123456789"),
                   network, world.scheduler};
    RecordingAlertPresenter alerts;
    FakeBasketballWizard wizard;
    UIEngine ui{world.center, nullptr};  // the status widgets' registry, no battery
    std::unique_ptr<ScoreboardBase> board;
    std::unique_ptr<BasketballViewController> controller;
    std::vector<std::string> posted;  // live-stream notifications, in order
    std::vector<QString> sentMessages;
    std::vector<NotificationObservation> observers;

    BasketballControlsWorld() {
        TQAlert::setPresenter(&alerts);
        // The names go into posted in the order they are posted. The observation objects are kept
        // for the world's lifetime.
        for (const char* name : {kLiveStreamStartSelected, kLiveStreamStopSelected, "VDPlaySoundHornNotification"})
            observers.emplace_back(world.center, world.center.addObserver(QString::fromLatin1(name), [this, name](const Notification&) {
                                       posted.push_back(name);
                                   }));
        controller = std::make_unique<BasketballViewController>(BasketballViewController::Dependencies{
            world.storage, world.settings, world.secrets, world.center, world.scheduler, api, nullptr, {},
            [this](const QString& text) { sentMessages.push_back(text); }, &ui});
        controller->setWizard(&wizard);
        // The camera screen rebuilds its board for the style the controls chose.
        board = ScoreboardFactory::createBoard(world.storage.style(), chain.passThrough, world.services());
        // The game clock is reset to the stored reset time before the controller is given the
        // board.
        board->gameClockLabel().resetToTime(world.storage.gameClockResetTime());
        controller->setScoreboard(board.get());
    }
    ~BasketballControlsWorld() {
        controller.reset();
        TQAlert::setPresenter(nullptr);
    }
    SBStorage& sb() { return world.storage; }
    // Returns null when no stat event has been sent yet.
    const StrovikStatEvent* lastEvent() const {
        return api.strovikStatEvents().empty() ? nullptr : &api.strovikStatEvents().back();
    }
    // Searches newest first and presses the button on the latest alert whose message matches
    // exactly. It returns false when no alert matches.
    bool answer(const QString& message, const QString& button) {
        for (int i = alerts.alertCount() - 1; i >= 0; --i)
            if (alerts.alert(i).message == message) return alerts.press(i, button);
        return false;
    }
};
