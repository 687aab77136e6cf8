#pragma once
#include "platform/Result.h"

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <functional>

// Key-value user defaults: a persistent domain kept in a JSON file (every
// write replaces the file atomically) over a registration domain held in
// memory. Reads look at the persistent domain first. The typed getters
// coerce like the phone platform did: "8" reads as 8.0, a missing key reads
// as NO / 0 / 0.0 / empty. Safe to use from any thread.
//
// The file is readable by its owner only: without a keyring it may hold
// stream keys. A write that fails (a full disk) leaves the file as it was;
// the values stay in memory and go to disk with the next change that can be
// written.
class UserDefaults {
public:
    explicit UserDefaults(QString filePath);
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

    // Coercions shared with other readers of plist-like values.
    static bool coerceBool(const QVariant& value);
    static int64_t coerceInteger(const QVariant& value);
    static double coerceDouble(const QVariant& value);

private:
    void load();
    // True when this write failed and the one before it had not.
    bool saveLocked();
    void reportWriteFailure();

    const QString m_path;
    mutable QMutex m_mutex;
    QVariantMap m_persistent;
    QVariantMap m_registered;
    QString m_corruptMovedTo;
    Result<> m_lastWrite;
    std::function<void(const QString&)> m_writeFailureHandler;
};
