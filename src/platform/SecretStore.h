#pragma once
#include "platform/Result.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Stream keys, passwords and tokens live here when the desktop's Secret
// Service keeps them for good; never in logs or dumps. Without one, values are
// kept in memory for this run only, and a secret that has a home of its own
// (its entry in the owner-only defaults file) stays there so it survives a quit.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual std::optional<QString> value(const QString& key) = 0;
    // Succeeds when the value was stored for good; a failure (saying why) when
    // it is kept for this run only.
    virtual Result<> setValue(const QString& key, const QString& value) = 0;
    // Like setValue, without telling the user when the value is not kept for
    // good: for values that still have a home of their own (a clear-text entry
    // the user wrote, which then stays).
    virtual Result<> setValueIfKept(const QString& key, const QString& value) { return setValue(key, value); }
    virtual void remove(const QString& key) = 0;
    // Whether values are kept past this run, as far as the store knows now.
    virtual bool isPersistent() const = 0;
    // The same, asking the keyring first when nothing has asked it yet (a
    // keyring that was never reached is not known to keep anything).
    virtual bool checkPersistent() { return isPersistent(); }
    // Stores a value the user wrote in the clear elsewhere (setValueIfKept);
    // true only when the store keeps it past this run, so the clear copy may go.
    bool takeForGood(const QString& key, const QString& value) {
        return setValueIfKept(key, value).ok() && isPersistent();
    }

    // Called once (on the calling thread) the first time the store has to fall
    // back to memory, with a message for the user.
    void setUnavailableHandler(std::function<void(const QString&)> handler) { m_unavailable = std::move(handler); }

    // The application's store. Tests install a MemorySecretStore with setShared().
    static SecretStore& shared();
    static void setShared(std::unique_ptr<SecretStore> store);

protected:
    void reportUnavailableOnce(const QString& message);

private:
    std::function<void(const QString&)> m_unavailable;
    bool m_reported = false;
};

// In-memory store for tests (and the fallback of the real one).
class MemorySecretStore final : public SecretStore {
public:
    // persistent: stands for a keyring that keeps values past the run (tests).
    explicit MemorySecretStore(bool persistent = false) : m_persistent(persistent) {}
    std::optional<QString> value(const QString& key) override;
    Result<> setValue(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    bool isPersistent() const override { return m_persistent; }

private:
    const bool m_persistent;
    QMutex m_mutex;
    QHash<QString, QString> m_values;
};

class KeychainWorker;

// The desktop Secret Service through qtkeychain. Each call waits at most a
// few seconds for the service.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = "vardlo");
    ~KeychainSecretStore() override;
    std::optional<QString> value(const QString& key) override;
    Result<> setValue(const QString& key, const QString& value) override;
    Result<> setValueIfKept(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    bool isPersistent() const override { return m_available; }
    bool checkPersistent() override;

private:
    void fallBack(const QString& reason);
    // Why a value is kept for this run only.
    Result<> notKept() const;
    void tellSecretIsNotKept();
    const QString m_service;
    std::unique_ptr<KeychainWorker> m_worker;
    MemorySecretStore m_memory;  // values of this run, and everything once the service is gone
    bool m_available = true;
    bool m_keptOne = false;  // the service kept a value: it is known to work
    QString m_reason;  // why the keyring failed first
};
