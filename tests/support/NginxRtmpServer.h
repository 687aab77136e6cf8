#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

// A real nginx with the RTMP module, started for one test from a temporary
// configuration on 127.0.0.1 with ports chosen at run time. Application "live"
// records every stream to recordingPath(name); application "guarded" asks
// `onPublishUrl` before it lets a stream in. With tls, an nginx stream front
// terminates RTMPS with a certificate for "localhost" and 127.0.0.1 signed by
// a throwaway CA (caFile()), and a second front presents a certificate for
// another host name. The server is stopped when the object goes.
class NginxRtmpServer {
public:
    struct Options {
        bool tls = false;
        QString onPublishUrl;
        // More live applications by name ("live/\u0645\u0644\u0639\u0628"): the
        // server takes streams only into the applications it has.
        QStringList applications;
    };

    NginxRtmpServer();
    explicit NginxRtmpServer(Options options);
    ~NginxRtmpServer();

    bool start(QString* error = nullptr);
    // Stops the server and starts it again on the same ports.
    bool restart(QString* error = nullptr);
    void stop();
    void kill();  // SIGKILL, as a crash would
    bool isRunning() const;

    int rtmpPort() const { return m_rtmpPort; }
    int tlsPort() const { return m_tlsPort; }
    int wrongHostTlsPort() const { return m_wrongTlsPort; }
    QString caFile() const;
    QString recordingPath(const QString& stream) const;
    QString rtmpUrl(const QString& app, const QString& stream) const;
    QString rtmpsUrl(const QString& app, const QString& stream, bool wrongHost = false) const;
    QString errorLog() const;

    // From rtmp_stat: all bytes nginx received since it started, or one stream's.
    std::optional<uint64_t> bytesIn() const;
    QString stat() const;
    // A stream is being published.
    bool publishes() const;
    // ... and the server lists a stream of this key.
    bool publishes(const QString& streamKey) const;
    // The server is stopped, or its stat page answered and shows no stream
    // being published (a read that failed proves nothing): a publisher's last
    // bytes are in once it is gone.
    bool publishesNothing() const;

    // Runs a command and waits (tests' helper); true on exit status 0.
    static bool run(const QString& program, const QStringList& args, QString* output = nullptr,
                    int timeoutMs = 30000);
    static int freePort();

private:
    bool makeCertificates(QString* error);
    bool launch(QString* error);  // on the chosen ports
    QString config() const;

    Options m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    int m_rtmpPort = 0;
    int m_httpPort = 0;
    int m_tlsPort = 0;
    int m_wrongTlsPort = 0;
};
