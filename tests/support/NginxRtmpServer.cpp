/*
 * Runs an nginx child process for one test, out of a temporary directory that holds its generated
 * configuration, logs, recordings and, with tls, a CA and two server certificates made with the
 * openssl tool. start() makes the certificates once, picks four ports and calls launch(), which
 * writes nginx.conf from config(), starts nginx and waits for its ports. restart() calls launch()
 * again on the ports already chosen. The stat queries read nginx-rtmp's XML page from the HTTP
 * port and search it for substrings.
 */
#include "support/NginxRtmpServer.h"

#include "support/HelperProcess.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool canConnect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

NginxRtmpServer::NginxRtmpServer() : NginxRtmpServer(Options{}) {}
NginxRtmpServer::NginxRtmpServer(Options options) : m_options(std::move(options)) {}
NginxRtmpServer::~NginxRtmpServer() { stop(); }

// A port below the kernel's range for outgoing connections (from 32768 up):
// one of those can take an ephemeral port while nginx restarts on it, when
// many tests run side by side. The bind checks that nothing listens there now.
int NginxRtmpServer::freePort() {
    // Binds to the port on loopback and returns the port getsockname reports, or -1 on failure;
    // with port 0 the kernel picks one, hence the read back. The socket is closed again, so the
    // port is free only as of this check.
    const auto bindsTo = [](int port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return -1;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        int bound = -1;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            socklen_t len = sizeof a;
            if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) bound = ntohs(a.sin_port);
        }
        ::close(fd);
        return bound;
    };
    // Up to 100 random ports in 20000..31999 are tried before any port the kernel hands out.
    for (int attempt = 0; attempt < 100; ++attempt)
        if (const int port = bindsTo(QRandomGenerator::global()->bounded(20000, 32000)); port > 0) return port;
    return bindsTo(0);  // any port the kernel gives
}

// `output` gets merged stdout and stderr only when the program ends in time; one that outlasts
// timeoutMs is killed and counts as failure, as do a crash and a nonzero exit.
bool NginxRtmpServer::run(const QString& program, const QStringList& args, QString* output, int timeoutMs) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    helper_process::endsWithThisProcess(p);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    if (output) *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString NginxRtmpServer::caFile() const { return m_dir.filePath("ca.pem"); }

QString NginxRtmpServer::recordingPath(const QString& stream) const { return m_dir.filePath("rec/" + stream + ".flv"); }

QString NginxRtmpServer::rtmpUrl(const QString& app, const QString& stream) const {
    return QString("rtmp://127.0.0.1:%1/%2/%3").arg(m_rtmpPort).arg(app, stream);
}

QString NginxRtmpServer::rtmpsUrl(const QString& app, const QString& stream, bool wrongHost) const {
    return QString("rtmps://localhost:%1/%2/%3").arg(wrongHost ? m_wrongTlsPort : m_tlsPort).arg(app, stream);
}

QString NginxRtmpServer::errorLog() const {
    QFile f(m_dir.filePath("error.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool NginxRtmpServer::makeCertificates(QString* error) {
    const QString d = m_dir.path();
    auto openssl = [&](const QStringList& args) {
        QString out;
        if (run("openssl", args, &out)) return true;
        if (error) *error = "openssl " + args.join(' ') + ": " + out;
        return false;
    };
    const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // The CA is self-signed, valid two days and allowed to sign certificates; ca.key and ca.pem
    // stay in the directory for signing the leaves and for caFile().
    if (!openssl(QStringList{"req", "-x509"} + ec +
                 QStringList{"-keyout", d + "/ca.key", "-out", d + "/ca.pem", "-days", "2", "-subj",
                             "/CN=Vardlo Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                             "keyUsage=critical,keyCertSign,cRLSign"}))
        return false;
    const struct {
        const char* name;
        const char* san;
    } leaves[] = {{"server", "subjectAltName=DNS:localhost,IP:127.0.0.1"}, {"wrong", "subjectAltName=DNS:elsewhere.example"}};
    for (const auto& leaf : leaves) {
        const QString base = d + '/' + leaf.name;
        QFile ext(base + ".ext");
        if (!ext.open(QIODevice::WriteOnly)) return false;
        ext.write(QByteArray(leaf.san) + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        ext.close();
        if (!openssl(QStringList{"req"} + ec +
                     QStringList{"-keyout", base + ".key", "-out", base + ".csr", "-subj",
                                 QString("/CN=%1").arg(leaf.name)}))
            return false;
        // Signs the request with the CA; -CAcreateserial makes the serial file on the first
        // signing.
        if (!openssl({"x509", "-req", "-in", base + ".csr", "-CA", d + "/ca.pem", "-CAkey", d + "/ca.key",
                      "-CAcreateserial", "-out", base + ".pem", "-days", "2", "-extfile", base + ".ext"}))
            return false;
    }
    return true;
}

// nginx stays in the foreground as one process, with its pid file and info-level log in the
// directory, so launch() owns it as a plain child and errorLog() can read the log.
QString NginxRtmpServer::config() const {
    const QString d = m_dir.path();
    QString c;
    c += "load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;\n";
    if (m_options.tls) c += "load_module /usr/lib/nginx/modules/ngx_stream_module.so;\n";
    c += QString("daemon off;\nmaster_process off;\npid %1/nginx.pid;\nerror_log %1/error.log info;\n").arg(d);
    c += "events { worker_connections 128; }\n";
    c += QString("rtmp {\n  server {\n    listen 127.0.0.1:%1;\n    chunk_size 4096;\n").arg(m_rtmpPort);
    // record_unique off keeps the file name to the stream name, which is what recordingPath()
    // builds.
    c += QString("    application live {\n      live on;\n      record all;\n      record_path %1/rec;\n"
                 "      record_unique off;\n    }\n").arg(d);
    for (const QString& name : m_options.applications)
        c += QString("    application \"%1\" {\n      live on;\n    }\n").arg(name);
    if (!m_options.onPublishUrl.isEmpty())
        c += QString("    application guarded {\n      live on;\n      on_publish %1;\n    }\n").arg(m_options.onPublishUrl);
    c += "  }\n}\n";
    // The HTTP temp paths go under tmp, which start() creates.
    c += QString("http {\n  access_log off;\n  client_body_temp_path %1/tmp/body;\n  proxy_temp_path %1/tmp/proxy;\n"
                 "  fastcgi_temp_path %1/tmp/fcgi;\n  uwsgi_temp_path %1/tmp/uwsgi;\n  scgi_temp_path %1/tmp/scgi;\n")
             .arg(d);
    c += QString("  server {\n    listen 127.0.0.1:%1;\n    location /stat { rtmp_stat all; }\n  }\n}\n").arg(m_httpPort);
    // Both TLS fronts pass the decrypted bytes on to the RTMP port, so rtmp and rtmps reach the
    // same applications; the fronts differ only in the certificate they show.
    if (m_options.tls) {
        c += "stream {\n";
        c += QString("  server {\n    listen 127.0.0.1:%1 ssl;\n    ssl_certificate %2/server.pem;\n"
                     "    ssl_certificate_key %2/server.key;\n    proxy_pass 127.0.0.1:%3;\n  }\n")
                 .arg(m_tlsPort).arg(d).arg(m_rtmpPort);
        c += QString("  server {\n    listen 127.0.0.1:%1 ssl;\n    ssl_certificate %2/wrong.pem;\n"
                     "    ssl_certificate_key %2/wrong.key;\n    proxy_pass 127.0.0.1:%3;\n  }\n")
                 .arg(m_wrongTlsPort).arg(d).arg(m_rtmpPort);
        c += "}\n";
    }
    return c;
}

bool NginxRtmpServer::start(QString* error) {
    if (!m_dir.isValid()) return false;
    QDir(m_dir.path()).mkpath("rec");
    QDir(m_dir.path()).mkpath("tmp");
    if (m_options.tls && !makeCertificates(error)) return false;
    // A failed launch() that left `error` empty means nginx ran but its ports never answered, for
    // instance when one was taken after freePort() checked it, so new ports are drawn; an error it
    // wrote ends the tries at once.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_rtmpPort = freePort();
        m_httpPort = freePort();
        m_tlsPort = freePort();
        m_wrongTlsPort = freePort();
        if (launch(error)) return true;
        if (error && !error->isEmpty()) return false;
    }
    if (error) *error = "nginx did not come up: " + errorLog();
    return false;
}

bool NginxRtmpServer::restart(QString* error) {
    // The ports stay as they were, so URLs the test already holds still reach the server.
    stop();
    if (launch(error)) return true;
    if (error && error->isEmpty()) *error = "nginx did not come back: " + errorLog();
    return false;
}

bool NginxRtmpServer::launch(QString* error) {
    QFile conf(m_dir.filePath("nginx.conf"));
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    conf.write(config().toUtf8());
    conf.close();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The configuration keeps nginx in the foreground, one process: this one's child.
    helper_process::endsWithThisProcess(*m_process);
    m_process->start("nginx", {"-p", m_dir.path(), "-c", conf.fileName()});
    if (!m_process->waitForStarted(5000)) {
        if (error) *error = "nginx did not start: " + m_process->errorString();
        return false;
    }
    // Polls every 50 ms for about 5 s until the RTMP, HTTP and, with tls, the first TLS port
    // accept connections; the wrong-host port is not waited for. A child that has exited ends the
    // wait early.
    for (int i = 0; i < 100; ++i) {
        if (canConnect(m_rtmpPort) && canConnect(m_httpPort) && (!m_options.tls || canConnect(m_tlsPort)))
            return true;
        if (m_process->state() != QProcess::Running) break;
        QThread::msleep(50);
    }
    stop();
    return false;
}

bool NginxRtmpServer::isRunning() const { return m_process && m_process->state() == QProcess::Running; }

void NginxRtmpServer::stop() {
    if (!m_process) return;
    // SIGTERM first, then SIGKILL if nginx has not exited after 3 s; the process object is dropped
    // either way, so isRunning() turns false.
    if (m_process->state() == QProcess::Running) {
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }
    m_process.reset();
}

void NginxRtmpServer::kill() {
    if (!m_process) return;
    m_process->kill();
    m_process->waitForFinished(3000);
    m_process.reset();
}

// Each try uses a new client with a 2 s connection timeout; after three failures the result is
// empty, which publishes() reads as no stream and publishesNothing() as unproven.
QString NginxRtmpServer::stat() const {
    // A loaded machine may keep a read from answering in time: asked again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        httplib::Client client("127.0.0.1", m_httpPort);
        client.set_connection_timeout(2);
        auto res = client.Get("/stat");
        if (res && res->status == 200) return QString::fromStdString(res->body);
    }
    return {};
}

bool NginxRtmpServer::publishes() const {
    return stat().contains(QStringLiteral("<publishing/>"));
}

bool NginxRtmpServer::publishes(const QString& streamKey) const {
    const QString xml = stat();
    return xml.contains(QStringLiteral("<publishing/>")) && xml.contains(QStringLiteral("<name>%1</name>").arg(streamKey));
}

bool NginxRtmpServer::publishesNothing() const {
    if (!isRunning()) return true;  // a stopped server receives nothing
    const QString xml = stat();
    return !xml.isEmpty() && !xml.contains(QStringLiteral("<publishing/>"));
}

std::optional<uint64_t> NginxRtmpServer::bytesIn() const {
    const QString xml = stat();
    // Takes the first <bytes_in> element in the page; an empty page or no element gives nullopt.
    static const QRegularExpression re("<bytes_in>(\\d+)</bytes_in>");
    const auto m = re.match(xml);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toULongLong();
}
