#pragma once
#include "platform/Result.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class Scheduler;
class SerialQueue;

// Key-value user defaults: a persistent domain kept in a JSON file (every
// write replaces the file atomically) over a registration domain held in
// memory. Reads look at the persistent domain first. The typed getters
// coerce like the phone platform did: "8" reads as 8.0, a missing key reads
// as NO / 0 / 0.0 / empty. Safe to use from any thread.
//
// A store writes the file at every change until coalesceWrites() is called
// (the program does it for its own store): from then on a change only marks
// the file stale, and one timer writes the whole file, on a writer thread,
// a short while after the first change not yet written. A burst of changes
// (a score tap, a team swap from the remote) thus costs one file write, and
// the GUI thread never waits for the disk. flush() writes what is pending at
// once (the quit does it, and so does the destructor); a killed process loses
// at most the changes of the last interval, and the file on disk is always a
// whole old or a whole new one.
//
// The file is readable by its owner only: without a keyring it may hold
// stream keys. A write that fails (a full disk) leaves the file as it was;
// the values stay in memory and go to disk with the next change that can be
// written.
class UserDefaults {
public:
    explicit UserDefaults(QString filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The application's own defaults, stored under AppPaths::userDefaultsFile().
    static UserDefaults& standardUserDefaults();

    void registerDefaults(const QVariantMap& defaults);
    QVariantMap registeredDefaults() const;

    // Null QVariant when neither domain has the key.
    QVariant objectForKey(const QString& key) const;
    bool hasObjectForKey(const QString& key) const { return objectForKey(key).isValid(); }
    bool hasPersistentObjectForKey(const QString& key) const;

    // Posted on NotificationCenter::defaultCenter() after each change of the
    // persistent domain, on the changing thread with no lock held: the object
    // is the store's address, the user info's "key" the changed key. A window
    // showing stored values follows them with whenChanged().
    static constexpr const char* kDidChangeNotification = "UserDefaultsDidChangeNotification";
    // Calls `changed` on a later turn of `context`'s thread after each change of
    // one of `keys` (of any key when empty) in this store, while `context` lives.
    void whenChanged(QObject& context, QStringList keys, std::function<void()> changed) const;

    void setObject(const QString& key, const QVariant& value);  // a null value removes the key
    void removeObject(const QString& key);
    void setBool(const QString& key, bool value) { setObject(key, value); }
    void setInteger(const QString& key, int64_t value) { setObject(key, QVariant::fromValue<qlonglong>(value)); }
    void setDouble(const QString& key, double value) { setObject(key, value); }
    void setFloat(const QString& key, float value) { setObject(key, static_cast<double>(value)); }
    void setString(const QString& key, const QString& value) { setObject(key, value); }

    bool boolForKey(const QString& key) const;
    int64_t integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    float floatForKey(const QString& key) const { return static_cast<float>(doubleForKey(key)); }
    QString stringForKey(const QString& key) const;          // numbers read as their text
    QVariantList arrayForKey(const QString& key) const;      // empty unless a list is stored
    QVariantMap dictionaryForKey(const QString& key) const;  // empty unless a map is stored

    // The persistent domain as stored (for diagnostics and tests).
    QVariantMap persistentDomain() const;
    QString filePath() const { return m_path; }

    // When the file could not be read at start it is moved aside under this
    // name (with a time stamp) and the store starts empty; empty otherwise.
    QString corruptFileMovedTo() const;
    // How the last write went: a failure says why. Writes are retried with the next change.
    Result<> lastWrite() const;
    // Told (with the reason) when a write fails after the last one that
    // worked, so a full disk is reported once, not at every change. Runs on
    // the writing thread, with no lock held.
    void setWriteFailureHandler(std::function<void(const QString& reason)> handler);

    // How long after a change the coalesced write happens: what a killed
    // process may lose.
    static constexpr double kWriteDelay = 0.5;
    // Puts the writes together from now on (see above). The timer runs on
    // `scheduler`, which must outlive this store and belong to the calling
    // thread; changes made on other threads arm it through the GUI thread's queue.
    void coalesceWrites(Scheduler& scheduler, double delay = kWriteDelay);
    // Writes the changes not yet on disk now and waits at most `bound` for
    // the writer. True when the file holds every change (false on a write
    // failure, or when the wait ended first: the write then ends on its own).
    bool flush(std::chrono::milliseconds bound = std::chrono::seconds(5));
    // The flush, after which every change writes at once again: for the end
    // of the program, when the scheduler's event loop is gone.
    bool stopCoalescing(std::chrono::milliseconds bound = std::chrono::seconds(5));
    // Changes held in memory that no write has taken yet.
    bool hasUnwrittenChanges() const;
    // Files written (or tried) so far: the cost of the changes, for tests and benchmarks.
    int64_t fileWrites() const { return m_fileWrites.load(); }

    // Coercions shared with other readers of plist-like values.
    static bool coerceBool(const QVariant& value);
    static int64_t coerceInteger(const QVariant& value);
    static double coerceDouble(const QVariant& value);

private:
    void load();
    // True when this write failed and the one before it had not.
    bool saveLocked();
    void reportWriteFailure();
    // A change was made under the lock (held on entry, released here): writes
    // at once, or marks the file stale and arms the coalesced write.
    void changed(QMutexLocker<QMutex>& lock);
    void postChange(const QString& key) const;
    void armWrite();
    // The timer's write: hands what memory holds to the writer thread.
    void writeSoon();
    void writeSnapshot(const QVariantMap& snapshot);

    const QString m_path;
    mutable QMutex m_mutex;
    QVariantMap m_persistent;
    QVariantMap m_registered;
    QString m_corruptMovedTo;
    Result<> m_lastWrite;
    std::function<void(const QString&)> m_writeFailureHandler;

    // Coalesced writes (all but m_scheduler and m_schedulerThread under m_mutex).
    Scheduler* m_scheduler = nullptr;
    QThread* m_schedulerThread = nullptr;
    double m_delay = kWriteDelay;
    bool m_unwritten = false;  // memory holds changes no write has taken
    bool m_writeArmed = false;
    std::atomic<int64_t> m_fileWrites{0};
    // The timer's way back: gone with the store.
    std::shared_ptr<UserDefaults*> m_self = std::make_shared<UserDefaults*>(this);
    // Last member: it ends (finishing its writes) before the rest goes.
    std::unique_ptr<SerialQueue> m_writer;
};
