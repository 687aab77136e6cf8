#pragma once
#include <QBluetoothUuid>
#include <QList>

// The remote-link service and its five characteristics: the wire contract
// with the companion remote, so these texts never change.
namespace RemoteLinkUuids {

inline QBluetoothUuid service() { return QBluetoothUuid(QStringLiteral("027C2E7D-74B3-4513-B705-E7F493728A7D")); }
// Remote to camera, notified: command text (also the chunk-size command).
inline QBluetoothUuid remoteText() { return QBluetoothUuid(QStringLiteral("9F246509-6BA2-4DB7-ACA1-752396BEA1C6")); }
// Remote to camera, notified: request text.
inline QBluetoothUuid remoteRequest() { return QBluetoothUuid(QStringLiteral("9EAD962E-6256-4B7C-8E2F-DC4D30EBC167")); }
// Camera to remote, written with response: status messages and sync batches.
inline QBluetoothUuid centralToPeripheral() { return QBluetoothUuid(QStringLiteral("44A756F3-547D-440C-A7F4-E6E18815611F")); }
// Camera to remote, written with response: responses to requests.
inline QBluetoothUuid vardloToRemoteResponse() { return QBluetoothUuid(QStringLiteral("9C474F12-FE59-4E34-B370-E664DA09CC51")); }
// Camera to remote, written with response: camera-view JPEG chunks and "EOM".
inline QBluetoothUuid vardloImageToRemote() { return QBluetoothUuid(QStringLiteral("16C6B74F-21CF-42DA-A5BA-788097977F87")); }

inline QList<QBluetoothUuid> characteristics() {
    return {remoteText(), remoteRequest(), centralToPeripheral(), vardloToRemoteResponse(), vardloImageToRemote()};
}

}  // namespace RemoteLinkUuids
