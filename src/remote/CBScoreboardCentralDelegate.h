#pragma once
#include <QString>

// What VardloCentral tells the camera screen. Called on the GUI thread.
class CBScoreboardCentralDelegate {
public:
    virtual ~CBScoreboardCentralDelegate() = default;
    // Command text from the remote (the chunk-size command never comes here).
    virtual void vardloCentralTextFromRemote(const QString& text) = 0;
    virtual void vardloCentralRequestFromRemote(const QString& text) = 0;
    // The five characteristics are found and the two notified ones asked for.
    virtual void vardloCentralDidConnectToPeripheral() = 0;
    // The link is gone (switched off, closed by the remote or lost). The
    // owner may drop the central from here.
    virtual void vardloCentralDidDisconnectFromPeripheral() = 0;
    virtual void vardloCentralUserCanceledScan() = 0;
    // The radio cannot serve the link (no adapter, no access, a socket it may
    // not take); the alert saying why is shown. The owner may drop the central from here.
    virtual void vardloCentralRadioUnavailable() {}
};
