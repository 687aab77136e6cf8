#pragma once
// What the remote link's tests stand in for around VardloCentral: the camera
// screen as its delegate and as the parent that shows the device list.
#include "remote/CBScoreboardCentralDelegate.h"
#include "remote/ConnectToRemoteViewController.h"
#include "remote/RemoteDeviceListPresenter.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class RecordingCentralDelegate final : public CBScoreboardCentralDelegate {
public:
    QStringList texts;
    QStringList requests;
    int connects = 0;
    int disconnects = 0;
    int cancels = 0;
    std::function<void()> onDisconnect;  // e.g. the owner dropping the central

    void vardloCentralTextFromRemote(const QString& text) override { texts.append(text); }
    void vardloCentralRequestFromRemote(const QString& text) override { requests.append(text); }
    void vardloCentralDidConnectToPeripheral() override { ++connects; }
    void vardloCentralDidDisconnectFromPeripheral() override {
        ++disconnects;
        if (onDisconnect) onDisconnect();
    }
    void vardloCentralUserCanceledScan() override { ++cancels; }
};

class RecordingListPresenter final : public RemoteDeviceListPresenter {
public:
    int presented = 0;
    QPointer<ConnectToRemoteViewController> shown;

    void presentDeviceList(ConnectToRemoteViewController& controller) override {
        ++presented;
        shown = &controller;
    }
};
