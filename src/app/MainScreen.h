#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

// What the application delegate asks of the main camera screen.
class MainScreen {
public:
    virtual ~MainScreen() = default;
    virtual void enteredBackground() = 0;
    virtual void backgroundTaskEnded() = 0;  // stops and saves a recording; safe to call twice
    virtual void resume() = 0;
    virtual void updateTopbarConstraints() = 0;
    virtual void turnOffScreenDimming() = 0;
    // The link's text exactly as it was received, never re-encoded.
    virtual void addLiveStreamAccountFromUrl(const QString& link) = 0;
    virtual void configureAppFromUniversalLink(const QList<QPair<QString, QString>>& queryItems) = 0;
    // Runs `done` once recordings being saved are safely written (quitting waits for it).
    virtual void finishPendingWork(std::function<void()> done) { done(); }
    // The program quits (not the system's sleep): the pending work then includes ending what ends with it.
    virtual void applicationWillTerminate() {}
};
