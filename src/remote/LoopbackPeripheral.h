#pragma once
#include "remote/LoopbackFrame.h"

#include <QObject>
#include <QSet>
#include <QTimer>
#include <memory>

class QLocalSocket;

// The remote's side of the loopback link: a peripheral with the remote-link
// service and its five characteristics, as the companion remote presents
// them. It connects to the camera's socket (retrying until the camera is
// there), advertises while not connected, answers discovery and
// subscriptions, acknowledges writes and reassembles camera-view images up to
// their "EOM" marker. tools/remote is a command line around it.
//
// Thread: GUI thread.
class LoopbackPeripheral final : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString name = QStringLiteral("Quovant Remote");
        QString address;       // shown in the camera's list; empty: one made from the process id
        int rssi = -50;        // dB, -255..0
        int advertiseMs = 100;  // interval between advertisements
        int retryMs = 200;      // interval between attempts to reach the camera
    };

    LoopbackPeripheral(const QString& socketPath, Options options, QObject* parent = nullptr);
    ~LoopbackPeripheral() override;

    void start();
    bool isConnected() const { return m_connected; }
    bool isSubscribed(const QBluetoothUuid& characteristic) const { return m_subscribed.contains(characteristic); }
    // Both notified characteristics are subscribed: values can be sent.
    bool isReady() const;

    // Notifies a value; false (nothing sent) while that characteristic is not subscribed.
    bool notify(const QBluetoothUuid& characteristic, const QByteArray& value);

    // While held, image chunks are taken but not acknowledged, so the
    // camera's transfer stalls (to cut a link mid-transfer).
    void setHoldingImageAcks(bool hold) { m_holdImageAcks = hold; }

    // The ATT limit of one attribute value; longer writes are refused.
    static constexpr qsizetype kMaxAttributeValue = 512;

signals:
    void waitingForCamera();
    void advertisingStarted();
    void connectedChanged(bool connected);
    void subscriptionChanged(const QBluetoothUuid& characteristic, bool subscribed);
    void readyChanged(bool ready);
    // A value the camera wrote on a text characteristic (status, sync batch, response).
    void written(const QBluetoothUuid& characteristic, const QByteArray& value);
    void imageChunkHeld(int chunk);
    // A whole camera view: the bytes between the first chunk and "EOM".
    void imageReceived(const QByteArray& jpeg, int chunks, int largestChunk);

private:
    void tryConnect();
    void advertise();
    void read();
    void handle(const LoopbackFrame& frame);
    void handleWrite(const LoopbackFrame& frame);
    void dropLink();
    void send(const LoopbackFrame& frame);
    void setConnected(bool connected);
    void setSubscribed(const QBluetoothUuid& characteristic, bool subscribed);

    QString m_socketPath;
    Options m_options;
    std::unique_ptr<QLocalSocket> m_socket;
    LoopbackFrameReader m_reader;
    QTimer m_retry;
    QTimer m_advertise;
    bool m_connected = false;
    bool m_toldWaiting = false;
    QSet<QBluetoothUuid> m_subscribed;
    bool m_holdImageAcks = false;
    QByteArray m_image;
    int m_imageChunks = 0;
    int m_largestChunk = 0;
};
