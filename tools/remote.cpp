// A command-line companion remote over the loopback link: it plays the
// remote's side of the Bluetooth LE link on the camera's local socket
// (VARDLO_REMOTE_SOCKET of the camera), so the link can be tried and tested
// without a phone or an adapter.
//
//   remote SOCKET [--name NAME] [--address TEXT] [--rssi DB] [--images DIR] [--script FILE]
//
// Each line typed (or read from the script, first) is sent once the camera
// has subscribed: "request TEXT" on the request characteristic, anything else
// as command text ("1:100" sets the camera's image chunks to 100 bytes).
// "hold" stops acknowledging image chunks (the camera's transfer stalls),
// "quit" ends; empty lines and lines starting with # are skipped.
//
// Prints one line per event: "waiting for the camera", "advertising",
// "connected", "subscribed text|request", "ready", "status TEXT", "sync TEXT"
// (a batch), "response TEXT", "image FILE BYTES CHUNKS LARGEST",
// "holding image chunk N", "disconnected".
#include "remote/LoopbackPeripheral.h"
#include "remote/RemoteLinkUuids.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStringList>
#include <cstdio>
#include <deque>
#include <unistd.h>

namespace {

void say(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString option(const QStringList& args, const QString& name, const QString& fallback = {}) {
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

// Typed and scripted lines, sent in order once the camera listens.
class Commands {
public:
    explicit Commands(LoopbackPeripheral& remote) : m_remote(remote) {}

    void add(const QString& line) {
        const QString text = line.trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#'))) return;
        if (text == QLatin1String("quit")) {
            QCoreApplication::quit();
            return;
        }
        if (text == QLatin1String("hold")) {
            m_remote.setHoldingImageAcks(true);
            return;
        }
        m_pending.push_back(text);
        flush();
    }

    void flush() {
        while (!m_pending.empty() && m_remote.isReady()) {
            const QString text = m_pending.front();
            m_pending.pop_front();
            if (text.startsWith(QLatin1String("request ")))
                m_remote.notify(RemoteLinkUuids::remoteRequest(), text.mid(8).toUtf8());
            else
                m_remote.notify(RemoteLinkUuids::remoteText(), text.toUtf8());
        }
    }

private:
    LoopbackPeripheral& m_remote;
    std::deque<QString> m_pending;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args[1].startsWith(QLatin1String("--"))) {
        std::fprintf(stderr,
                     "usage: remote SOCKET [--name NAME] [--address TEXT] [--rssi DB] [--images DIR] [--script FILE]\n");
        return 2;
    }
    LoopbackPeripheral::Options options;
    options.name = option(args, QStringLiteral("--name"), options.name);
    options.address = option(args, QStringLiteral("--address"));
    options.rssi = option(args, QStringLiteral("--rssi"), QString::number(options.rssi)).toInt();
    const QDir images(option(args, QStringLiteral("--images"), QDir::currentPath()));
    if (!images.exists()) {
        std::fprintf(stderr, "remote: no folder %s for the camera views\n", qPrintable(images.path()));
        return 2;
    }

    LoopbackPeripheral remote(args[1], options);
    Commands commands(remote);
    int imageCount = 0;
    const QHash<QBluetoothUuid, QString> names{{RemoteLinkUuids::remoteText(), QStringLiteral("text")},
                                               {RemoteLinkUuids::remoteRequest(), QStringLiteral("request")}};

    QObject::connect(&remote, &LoopbackPeripheral::waitingForCamera, [] { say(QStringLiteral("waiting for the camera")); });
    QObject::connect(&remote, &LoopbackPeripheral::advertisingStarted, [] { say(QStringLiteral("advertising")); });
    QObject::connect(&remote, &LoopbackPeripheral::connectedChanged, [](bool connected) {
        say(connected ? QStringLiteral("connected") : QStringLiteral("disconnected"));
    });
    QObject::connect(&remote, &LoopbackPeripheral::subscriptionChanged,
                     [&names](const QBluetoothUuid& uuid, bool on) {
                         say((on ? QStringLiteral("subscribed ") : QStringLiteral("unsubscribed ")) +
                             names.value(uuid, uuid.toString()));
                     });
    QObject::connect(&remote, &LoopbackPeripheral::readyChanged, [&commands](bool ready) {
        if (!ready) return;
        say(QStringLiteral("ready"));
        commands.flush();
    });
    QObject::connect(&remote, &LoopbackPeripheral::written, [](const QBluetoothUuid& uuid, const QByteArray& value) {
        const QString text = QString::fromUtf8(value);
        if (uuid == RemoteLinkUuids::vardloToRemoteResponse()) say(QStringLiteral("response ") + text);
        else if (text.contains(QLatin1Char(';'))) say(QStringLiteral("sync ") + text);
        else say(QStringLiteral("status ") + text);
    });
    QObject::connect(&remote, &LoopbackPeripheral::imageChunkHeld,
                     [](int chunk) { say(QStringLiteral("holding image chunk %1").arg(chunk)); });
    QObject::connect(&remote, &LoopbackPeripheral::imageReceived,
                     [&](const QByteArray& jpeg, int chunks, int largest) {
                         const QString path = images.filePath(QStringLiteral("camera-view-%1.jpg").arg(++imageCount));
                         QSaveFile file(path);
                         if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit()) {
                             std::fprintf(stderr, "remote: cannot save %s: %s\n", qPrintable(path),
                                          qPrintable(file.errorString()));
                             return;
                         }
                         say(QStringLiteral("image %1 %2 %3 %4").arg(path).arg(jpeg.size()).arg(chunks).arg(largest));
                     });

    const QString script = option(args, QStringLiteral("--script"));
    if (!script.isEmpty()) {
        QFile file(script);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "remote: cannot read %s: %s\n", qPrintable(script), qPrintable(file.errorString()));
            return 2;
        }
        for (const QByteArray& line : file.readAll().split('\n')) commands.add(QString::fromUtf8(line));
    }

    // Typed lines, read as they come without blocking the link.
    QByteArray typed;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);  // end of input: the remote stays until killed or told to quit
            return;
        }
        typed.append(buffer, got);
        qsizetype end;
        while ((end = typed.indexOf('\n')) >= 0) {
            commands.add(QString::fromUtf8(typed.left(end)));
            typed.remove(0, end + 1);
        }
    });

    remote.start();
    return app.exec();
}
