/*
 * Counts, for each normalised path, how many tokens hold it under one mutex. A Token adds its key
 * when made and removes it once, on release, on being moved over or on destruction. changed is
 * emitted only when a key first appears or finally disappears, after the mutex is unlocked.
 */
#include "platform/FilesBeingWritten.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <utility>

FilesBeingWritten::Token::Token(FilesBeingWritten& files, const QString& path) {
    // An empty path makes a token that holds nothing, like a default one.
    if (path.isEmpty()) return;
    m_files = &files;
    m_key = keyOf(path);
    m_files->add(m_key);
}

// The moved-from token loses its registry pointer, so its destructor releases nothing.
FilesBeingWritten::Token::Token(Token&& other) noexcept
    : m_files(std::exchange(other.m_files, nullptr)), m_key(std::move(other.m_key)) {}

FilesBeingWritten::Token& FilesBeingWritten::Token::operator=(Token&& other) noexcept {
    if (this != &other) {
        // What this token held is released before it takes the other's key.
        release();
        m_files = std::exchange(other.m_files, nullptr);
        m_key = std::move(other.m_key);
    }
    return *this;
}

void FilesBeingWritten::Token::release() {
    if (!m_files) return;
    // The pointer is cleared before the removal, so a second release does nothing.
    std::exchange(m_files, nullptr)->remove(m_key);
}

FilesBeingWritten& FilesBeingWritten::shared() {
    static FilesBeingWritten files;
    return files;
}

// The folder as the file system resolves it (the file itself may not exist
// yet), so that every name of one file gives one key.
QString FilesBeingWritten::keyOf(const QString& path) {
    const QFileInfo file(path);
    const QString folder = QDir::cleanPath(file.absolutePath());
    // canonicalFilePath is empty when the folder does not exist, and the cleaned absolute folder
    // is used then. For example, /a/b/../c/x.mp4 gives /a/c/x.mp4 when /a/c is missing.
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    return (resolved.isEmpty() ? folder : resolved) + QLatin1Char('/') + file.fileName();
}

bool FilesBeingWritten::contains(const QString& path) const {
    if (path.isEmpty()) return false;
    const QString key = keyOf(path);
    QMutexLocker lock(&m_mutex);
    return m_holders.contains(key);
}

bool FilesBeingWritten::isEmpty() const {
    QMutexLocker lock(&m_mutex);
    return m_holders.isEmpty();
}

void FilesBeingWritten::add(const QString& key) {
    {
        QMutexLocker lock(&m_mutex);
        if (++m_holders[key] > 1) return;  // held already: nothing changes
    }
    // Emitted outside the lock, so a directly connected slot can call contains() without blocking
    // on the mutex.
    emit changed();
}

void FilesBeingWritten::remove(const QString& key) {
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_holders.find(key);
        // A key that no token holds has nothing to release and emits nothing.
        if (it == m_holders.end()) return;
        if (--*it > 0) return;
        m_holders.erase(it);
    }
    emit changed();
}
