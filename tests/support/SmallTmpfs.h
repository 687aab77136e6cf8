#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <sys/mount.h>
#include <unistd.h>

// A real full disk for the scope: a tmpfs of `bytes` mounted at `path`, so
// writes past its size fail with ENOSPC. Mounting needs root; mounted()
// says whether it could be made (tests skip that variant otherwise).
class SmallTmpfs {
public:
    SmallTmpfs(const QString& path, qint64 bytes) : m_path(QFile::encodeName(path)) {
        if (::geteuid() != 0 || !QDir().mkpath(path)) return;
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        m_mounted = ::mount("tmpfs", m_path.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                            options.constData()) == 0;
    }
    ~SmallTmpfs() {
        if (m_mounted) ::umount2(m_path.constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return m_mounted; }

private:
    QByteArray m_path;
    bool m_mounted = false;
};
