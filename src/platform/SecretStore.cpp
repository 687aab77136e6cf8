#include "platform/SecretStore.h"

#include <QObject>
#include <QThread>
#include <future>
#include <vector>
#include <qt6keychain/keychain.h>

namespace {
std::unique_ptr<SecretStore>& sharedSlot() {
    static std::unique_ptr<SecretStore> store;
    return store;
}
constexpr auto kServiceTimeout = std::chrono::seconds(4);
}  // namespace

SecretStore& SecretStore::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<KeychainSecretStore>();
    return *slot;
}

void SecretStore::setShared(std::unique_ptr<SecretStore> store) {
    // Whoever took the store before (the settings keep theirs for the whole
    // run) may still use it: a replaced store is kept until exit, not freed.
    static std::vector<std::unique_ptr<SecretStore>> replaced;
    if (auto& slot = sharedSlot()) replaced.push_back(std::move(slot));
    sharedSlot() = std::move(store);
}

void SecretStore::reportUnavailableOnce(const QString& message) {
    if (m_reported) return;
    m_reported = true;
    if (m_unavailable) m_unavailable(message);
}

std::optional<QString> MemorySecretStore::value(const QString& key) {
    QMutexLocker lock(&m_mutex);
    auto it = m_values.constFind(key);
    if (it == m_values.cend()) return std::nullopt;
    return it.value();
}

Result<> MemorySecretStore::setValue(const QString& key, const QString& value) {
    QMutexLocker lock(&m_mutex);
    m_values.insert(key, value);
    if (!m_persistent) return Result<>::failure(QStringLiteral("kept in memory for this run only"));
    return {};
}

void MemorySecretStore::remove(const QString& key) {
    QMutexLocker lock(&m_mutex);
    m_values.remove(key);
}

// Runs qtkeychain jobs on a thread with its own event loop, so a waiting
// caller never spins a nested loop on the GUI thread.
class KeychainWorker {
public:
    // The text read (empty for writes and removals), or the job's error as its code and text.
    using Answer = Result<QString>;
    KeychainWorker() {
        m_thread.setObjectName("keychain");
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }
    ~KeychainWorker() {
        m_thread.quit();
        m_thread.wait();
    }
    Answer run(std::function<QKeychain::Job*()> makeJob) {
        auto promise = std::make_shared<std::promise<Answer>>();
        auto future = promise->get_future();
        QMetaObject::invokeMethod(&m_context, [promise, makeJob = std::move(makeJob)] {
            QKeychain::Job* job = makeJob();
            job->setAutoDelete(true);
            job->setInsecureFallback(false);  // never a clear-text file
            QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* finished) {
                if (finished->error() != QKeychain::NoError) {
                    promise->set_value(Answer::failure(finished->errorString(), finished->error()));
                    return;
                }
                auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished);
                promise->set_value(read ? read->textData() : QString());
            });
            job->start();
        }, Qt::QueuedConnection);
        if (future.wait_for(kServiceTimeout) != std::future_status::ready)
            return Answer::failure(QStringLiteral("The secret service did not answer."), QKeychain::OtherError);
        return future.get();
    }

private:
    QThread m_thread;
    QObject m_context;
};

KeychainSecretStore::KeychainSecretStore(QString service)
    : m_service(std::move(service)), m_worker(std::make_unique<KeychainWorker>()) {}

KeychainSecretStore::~KeychainSecretStore() = default;

void KeychainSecretStore::fallBack(const QString& reason) {
    m_available = false;
    if (m_reason.isEmpty()) m_reason = reason;
}

Result<> KeychainSecretStore::notKept() const {
    return Result<>::failure(m_reason.isEmpty() ? QStringLiteral("no desktop keyring") : m_reason);
}

// Told only when a secret is kept that would be lost at quit: a user without
// any stream key is never bothered about the keyring.
void KeychainSecretStore::tellSecretIsNotKept() {
    const bool known = !m_reason.isEmpty() && m_reason != QLatin1String("Unknown error");
    // What the callers really do without a keyring: the accounts keep their secrets in
    // their own entries of the owner-only defaults file, everything else lives in memory.
    reportUnavailableOnce(
        QObject::tr("No desktop keyring is available%1. Passwords of partner services and sign-ins are kept only "
                    "until Vardlo quits. The stream keys and passwords of live-stream accounts are kept in Vardlo's "
                    "settings file, which only you can read.")
            .arg(known ? QStringLiteral(" (%1)").arg(m_reason) : QString()));
}

bool KeychainSecretStore::checkPersistent() {
    // Writing nothing to an item of its own: only a keyring that keeps items accepts it.
    if (m_available && !m_keptOne) {
        const QString probe = QStringLiteral("keyring-check");
        if (setValueIfKept(probe, QString())) remove(probe);
    }
    return m_available;
}

std::optional<QString> KeychainSecretStore::value(const QString& key) {
    if (auto cached = m_memory.value(key)) return cached;
    if (!m_available) return std::nullopt;
    const QString service = m_service;
    auto result = m_worker->run([service, key] {
        auto* job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        return job;
    });
    if (result) {
        static_cast<void>(m_memory.setValue(key, result.value()));  // a cache: the keyring keeps it for good
        return result.value();
    }
    if (result.errorCode() == QKeychain::EntryNotFound) return std::nullopt;
    fallBack(result.errorText());
    return std::nullopt;
}

Result<> KeychainSecretStore::setValue(const QString& key, const QString& value) {
    Result<> kept = setValueIfKept(key, value);
    if (!kept && !value.isEmpty()) tellSecretIsNotKept();
    return kept;
}

Result<> KeychainSecretStore::setValueIfKept(const QString& key, const QString& value) {
    static_cast<void>(m_memory.setValue(key, value));  // this run's copy, kept whatever the keyring says
    if (!m_available) return notKept();
    const QString service = m_service;
    auto result = m_worker->run([service, key, value] {
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setKey(key);
        job->setTextData(value);
        return job;
    });
    if (result) {
        m_keptOne = true;
        return {};
    }
    fallBack(result.errorText());
    return notKept();
}

void KeychainSecretStore::remove(const QString& key) {
    m_memory.remove(key);
    if (!m_available) return;
    const QString service = m_service;
    auto result = m_worker->run([service, key] {
        auto* job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        return job;
    });
    if (!result && result.errorCode() != QKeychain::EntryNotFound) fallBack(result.errorText());
}
