/*
 * Keeps the program's settings as a map of values saved to one file as an indented JSON object,
 * loaded once at construction, with registered defaults read after the saved values. A change
 * either writes the whole map at once under the mutex or, after coalesceWrites, marks the map
 * unwritten and arms one delayed write. That write hands a copy of the map to a serial writer
 * queue, and flush and stopCoalescing queue any pending copy and wait for that queue. Callbacks
 * reach the object through a shared pointer that the destructor clears, so late timers do nothing.
 * Each change posts a notification tagged with the store's address, and the typed getters convert
 * stored values loosely.
 */
#include "platform/UserDefaults.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/SerialQueue.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <cmath>
#include <limits>

UserDefaults::UserDefaults(QString filePath) : m_path(std::move(filePath)) {
    load();
}

UserDefaults::~UserDefaults() {
    *m_self = nullptr;  // a timer still armed finds nobody
    flush();
    m_writer.reset();  // finishes a write that outlasted the wait
}

UserDefaults& UserDefaults::standardUserDefaults() {
    // A function-local static, so it is built on the first call and the language makes that first
    // construction thread-safe.
    static UserDefaults instance(AppPaths::userDefaultsFile());
    return instance;
}

void UserDefaults::load() {
    QFile file(m_path);
    // With no file the saved map stays empty and m_lastWrite keeps its initial value.
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Recording the open failure as a failed write means the next identical setObject is not
        // skipped, and a later failed save is not reported as new.
        m_lastWrite = Result<>::failure(file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // Files written before the defaults were kept private.
    const auto othersMay = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The mode is narrowed to owner read and write only when some group or other bit is set.
    if (file.permissions() & othersMay) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Only a JSON object is accepted; a parse error or a top-level array goes aside as damaged.
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        m_persistent = doc.object().toVariantMap();
        return;
    }
    // Keep the damaged file for the user instead of overwriting it.
    const QString aside = m_path + ".corrupt-" + QDateTime::currentDateTimeUtc().toString("yyyyMMdd-HHmmss");
    // If the rename fails, the reported path is the file itself, which the next save replaces
    // because the saved map is still empty.
    if (QFile::rename(m_path, aside)) m_corruptMovedTo = aside;
    else m_corruptMovedTo = m_path;
}

bool UserDefaults::saveLocked() {
    // Runs with the mutex held; it returns true only when a success is followed by a failure, so
    // repeated failures are reported once.
    AppPaths::ensureDir(QFileInfo(m_path).absolutePath());
    const QByteArray bytes = QJsonDocument(QJsonObject::fromVariantMap(m_persistent)).toJson(QJsonDocument::Indented);
    Result<> written = AtomicFile::write(m_path, bytes, AtomicFile::Access::OwnerOnly);
    // Counts attempts, whether or not they succeeded.
    ++m_fileWrites;
    const bool newlyFailed = !written && m_lastWrite;
    m_lastWrite = std::move(written);
    return newlyFailed;
}

void UserDefaults::coalesceWrites(Scheduler& scheduler, double delay) {
    QMutexLocker lock(&m_mutex);
    m_scheduler = &scheduler;
    m_schedulerThread = QThread::currentThread();
    m_delay = delay;
    // The writer queue is created once and outlives stopCoalescing, which is why changed() tests
    // m_writer apart from m_scheduler.
    if (!m_writer) m_writer = std::make_unique<SerialQueue>(QStringLiteral("vardlo.defaults"));
}

// Entered with the lock held and always leaves it released; the file work and any failure report
// run after unlocking.
void UserDefaults::changed(QMutexLocker<QMutex>& lock) {
    if (!m_scheduler && m_writer) {
        // Coalescing ended: at once, but behind the writes still queued, so
        // an older snapshot never lands last.
        m_unwritten = true;
        lock.unlock();
        flush();
        return;
    }
    if (!m_scheduler) {
        const bool newlyFailed = saveLocked();
        lock.unlock();
        if (newlyFailed) reportWriteFailure();
        return;
    }
    m_unwritten = true;
    // Only the first change of a burst arms a timer; later ones just leave m_unwritten set until
    // writeSoon takes them.
    const bool arm = !std::exchange(m_writeArmed, true);
    lock.unlock();
    if (!arm) return;
    if (QThread::currentThread() == m_schedulerThread) {
        armWrite();
        return;
    }
    // From any other thread the arming goes through MainQueue, guarded by the weak pointer in case
    // the store is gone by then.
    MainQueue::async([weak = std::weak_ptr<UserDefaults*>(m_self)] {
        if (const auto self = weak.lock(); self && *self) (*self)->armWrite();
    });
}

void UserDefaults::armWrite() {
    QMutexLocker lock(&m_mutex);
    // Values are copied and the lock released before the scheduler is called, so the mutex is
    // never held across after().
    Scheduler* const scheduler = m_scheduler;
    const double delay = m_delay;
    lock.unlock();
    if (!scheduler) {  // coalescing ended meanwhile
        writeSoon();
        return;
    }
    scheduler->after(delay, [weak = std::weak_ptr<UserDefaults*>(m_self)] {
        if (const auto self = weak.lock(); self && *self) (*self)->writeSoon();
    });
}

void UserDefaults::writeSoon() {
    QMutexLocker lock(&m_mutex);
    // Cleared before the test, so a change after this point arms a fresh timer.
    m_writeArmed = false;
    if (!m_unwritten) return;  // a flush took them
    m_unwritten = false;
    // A shallow copy: the GUI thread's next change detaches its own.
    m_writer->async([this, snapshot = m_persistent] { writeSnapshot(snapshot); });
}

// Runs on the serial writer queue, so copies land in the order they were queued; the file work
// happens outside the mutex and only the result is stored under it.
void UserDefaults::writeSnapshot(const QVariantMap& snapshot) {
    AppPaths::ensureDir(QFileInfo(m_path).absolutePath());
    const QByteArray bytes = QJsonDocument(QJsonObject::fromVariantMap(snapshot)).toJson(QJsonDocument::Indented);
    Result<> written = AtomicFile::write(m_path, bytes, AtomicFile::Access::OwnerOnly);
    ++m_fileWrites;
    QMutexLocker lock(&m_mutex);
    const bool newlyFailed = !written && m_lastWrite;
    m_lastWrite = std::move(written);
    lock.unlock();
    if (newlyFailed) reportWriteFailure();
}

bool UserDefaults::flush(std::chrono::milliseconds bound) {
    QMutexLocker lock(&m_mutex);
    // Without a writer queue every change was written synchronously, so there is nothing to wait
    // for and only the last result is reported.
    if (!m_writer) return bool(m_lastWrite);
    if (std::exchange(m_unwritten, false))
        m_writer->async([this, snapshot = m_persistent] { writeSnapshot(snapshot); });
    lock.unlock();
    // The empty task only marks the end of the queue; false means the bound passed before earlier
    // writes finished.
    if (!m_writer->syncFor(bound, [] {})) return false;
    return bool(lastWrite());
}

bool UserDefaults::stopCoalescing(std::chrono::milliseconds bound) {
    {
        QMutexLocker lock(&m_mutex);
        // The writer queue stays, so a later change goes through the first branch of changed() and
        // lands after writes still queued.
        m_scheduler = nullptr;  // from here on a change writes at once
    }
    return flush(bound);
}

bool UserDefaults::hasUnwrittenChanges() const {
    QMutexLocker lock(&m_mutex);
    return m_unwritten;
}

void UserDefaults::setWriteFailureHandler(std::function<void(const QString&)> handler) {
    QMutexLocker lock(&m_mutex);
    m_writeFailureHandler = std::move(handler);
}

void UserDefaults::reportWriteFailure() {
    std::function<void(const QString&)> handler;
    QString reason;
    {
        QMutexLocker lock(&m_mutex);
        // The handler is copied and called outside the mutex, so it can read the store again; the
        // reason is empty if a later write already succeeded.
        handler = m_writeFailureHandler;
        if (!m_lastWrite) reason = m_lastWrite.errorText();
    }
    if (handler) handler(reason);
}

void UserDefaults::registerDefaults(const QVariantMap& defaults) {
    QMutexLocker lock(&m_mutex);
    // A later registration replaces an earlier one for the same key, but a saved value still wins
    // in objectForKey.
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) m_registered.insert(it.key(), it.value());
}

QVariantMap UserDefaults::registeredDefaults() const {
    QMutexLocker lock(&m_mutex);
    return m_registered;
}

QVariant UserDefaults::objectForKey(const QString& key) const {
    QMutexLocker lock(&m_mutex);
    auto it = m_persistent.constFind(key);
    // Saved values first, then registered ones; an invalid QVariant when neither has the key.
    if (it != m_persistent.cend()) return it.value();
    it = m_registered.constFind(key);
    if (it != m_registered.cend()) return it.value();
    return {};
}

bool UserDefaults::hasPersistentObjectForKey(const QString& key) const {
    QMutexLocker lock(&m_mutex);
    return m_persistent.contains(key);
}

void UserDefaults::setObject(const QString& key, const QVariant& value) {
    // Storing an invalid or null value removes the key.
    if (!value.isValid() || value.isNull()) {
        removeObject(key);
        return;
    }
    QMutexLocker lock(&m_mutex);
    // Rewriting an unchanged value would only cost a file replacement.
    auto it = m_persistent.constFind(key);
    // The type check matters because QVariant can compare an int 1 and a double 1.0 as equal; the
    // m_lastWrite test lets a repeated set retry a failed save.
    if (it != m_persistent.cend() && it.value() == value && it.value().typeId() == value.typeId() && m_lastWrite) return;
    m_persistent.insert(key, value);
    changed(lock);
    postChange(key);
}

void UserDefaults::removeObject(const QString& key) {
    QMutexLocker lock(&m_mutex);
    // A missing key changes nothing and posts nothing.
    if (m_persistent.remove(key) == 0) return;
    changed(lock);
    postChange(key);
}

void UserDefaults::postChange(const QString& key) const {
    // The store's address is the notification object so observers can ignore other stores; it is
    // posted on the changing thread after the lock is released.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kDidChangeNotification),
                                             QVariant::fromValue(reinterpret_cast<quintptr>(this)),
                                             QVariantMap{{QStringLiteral("key"), key}});
}

void UserDefaults::whenChanged(QObject& context, QStringList keys, std::function<void()> changed) const {
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kDidChangeNotification), &context,
        [store = reinterpret_cast<quintptr>(this), &context, keys = std::move(keys),
         changed = std::move(changed)](const Notification& change) {
            if (change.object.value<quintptr>() != store) return;
            // An empty key list means every key.
            if (!keys.isEmpty() && !keys.contains(change.userInfo.value(QStringLiteral("key")).toString())) return;
            // Posted on the writing thread, perhaps inside a write with more to come.
            QMetaObject::invokeMethod(&context, changed, Qt::QueuedConnection);
        });
}

QVariantMap UserDefaults::persistentDomain() const {
    QMutexLocker lock(&m_mutex);
    return m_persistent;
}

QString UserDefaults::corruptFileMovedTo() const {
    QMutexLocker lock(&m_mutex);
    return m_corruptMovedTo;
}

Result<> UserDefaults::lastWrite() const {
    QMutexLocker lock(&m_mutex);
    return m_lastWrite;
}

namespace {
// Leading-number parse like the platform's text-to-number reads: skips
// blanks, takes an optional sign and digits, ignores the rest; 0 when none.
double parseLeadingDouble(const QString& text) {
    const QByteArray utf8 = text.trimmed().toUtf8();
    const char* begin = utf8.constData();
    const char* end = begin + utf8.size();
    // from_chars accepts no leading plus, so it is skipped; "  42abc" gives 42, "abc" gives 0, and
    // "inf" or "1e999" also give 0.
    if (begin != end && *begin == '+') ++begin;
    double value = 0.0;
    auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
    return value;
}
}  // namespace

bool UserDefaults::coerceBool(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        if (s.isEmpty()) return false;
        const QChar c = s.at(0).toUpper();
        // Only the first letter counts: "yes" and "True" are true, "no" and "false" false, "0.5"
        // true through the number, "abc" false.
        if (c == 'Y' || c == 'T') return true;
        if (c == 'N' || c == 'F') return false;
        return parseLeadingDouble(s) != 0.0;
    }
    default: break;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok && d != 0.0;
}

int64_t UserDefaults::coerceInteger(const QVariant& value) {
    // Integers are returned exactly; other values go through a double and are truncated toward
    // zero, so "3.9" gives 3 and "-2.7" gives -2.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) return value.toLongLong();
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? 1 : 0;
    const double d = coerceDouble(value);
    if (!std::isfinite(d)) return 0;
    // Clamped first because converting a double outside the int64 range to an integer is
    // undefined.
    if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

double UserDefaults::coerceDouble(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString: return parseLeadingDouble(value.toString());
    case QMetaType::Bool: return value.toBool() ? 1.0 : 0.0;
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap: return 0.0;
    default: break;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

bool UserDefaults::boolForKey(const QString& key) const {
    return coerceBool(objectForKey(key));
}

int64_t UserDefaults::integerForKey(const QString& key) const {
    return coerceInteger(objectForKey(key));
}

double UserDefaults::doubleForKey(const QString& key) const {
    return coerceDouble(objectForKey(key));
}

QString UserDefaults::stringForKey(const QString& key) const {
    const QVariant v = objectForKey(key);
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString();
    // Booleans come back as "1" or "0"; lists, maps and other types give an empty string.
    case QMetaType::Bool: return v.toBool() ? "1" : "0";
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float: return v.toString();
    default: return {};
    }
}

QVariantList UserDefaults::arrayForKey(const QString& key) const {
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList{};
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const {
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap{};
}
