/*
 * Records alert, toast and activity-indicator calls in place of showing them, all under one mutex
 * so that calls from any thread and reads from the test do not interleave. Each call is logged
 * with its thread, so a test can check both order and thread. Alerts are kept with a closed flag
 * that the asker's closer can set later; the generation counter makes clear() disown callbacks of
 * alerts recorded before it. press() takes a button's action under the lock and runs it after
 * releasing it.
 */
#include "support/RecordingAlertPresenter.h"

#include <algorithm>

// Callers hold m_mutex; appending to both vectors here keeps m_calls and m_threads the same length
// and in the same order.
void RecordingAlertPresenter::record(Call call) {
    m_calls.push_back(call);
    m_threads.push_back(QThread::currentThread());
}

void RecordingAlertPresenter::presentAlert(AlertRequest request) {
    std::shared_ptr<AlertCloser> closer = request.closer;
    // The slot and generation are read under the lock so the closer callback marks exactly this
    // alert, and only if no clear() came between.
    size_t index = 0;
    int generation = 0;
    {
        QMutexLocker lock(&m_mutex);
        record(Call::Alert);
        index = m_alerts.size();
        m_alerts.push_back(std::move(request));
        m_closed.push_back(false);
        generation = m_generation;
    }
    // The callback takes m_mutex itself, so it is attached after the lock is released. Example:
    // alert 0 recorded at generation 0, then clear() makes it 1; a late close of that old alert
    // compares 0 with 1 and marks nothing, so a new alert at index 0 stays open.
    if (closer)
        closer->attach([this, index, generation] {
            QMutexLocker lock(&m_mutex);
            if (generation == m_generation && index < m_closed.size()) m_closed[index] = true;
        });
}

bool RecordingAlertPresenter::isOpen(int index) const {
    QMutexLocker lock(&m_mutex);
    // An index that is negative or past the last alert counts as not open.
    return index >= 0 && index < static_cast<int>(m_closed.size()) && !m_closed[static_cast<size_t>(index)];
}

void RecordingAlertPresenter::showToast(ToastRequest request) {
    QMutexLocker lock(&m_mutex);
    record(Call::Toast);
    m_visibleToast = request;
    m_toasts.push_back(std::move(request));
}

void RecordingAlertPresenter::removeToast() {
    QMutexLocker lock(&m_mutex);
    record(Call::RemoveToast);
    m_visibleToast.reset();
}

void RecordingAlertPresenter::showActivity(const QString& text) {
    QMutexLocker lock(&m_mutex);
    record(Call::ShowActivity);
    m_activities.push_back(text);
    ++m_openActivities;
}

void RecordingAlertPresenter::closeActivity() {
    QMutexLocker lock(&m_mutex);
    record(Call::CloseActivity);
    // A close with no indicator open leaves the count at zero instead of going negative.
    if (m_openActivities > 0) --m_openActivities;
}

std::vector<RecordingAlertPresenter::Call> RecordingAlertPresenter::calls() const {
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

std::vector<QThread*> RecordingAlertPresenter::callThreads() const {
    QMutexLocker lock(&m_mutex);
    return m_threads;
}

int RecordingAlertPresenter::alertCount() const {
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_alerts.size());
}

AlertRequest RecordingAlertPresenter::alert(int index) const {
    QMutexLocker lock(&m_mutex);
    // An index out of range yields a default request with no buttons, so buttonTitles() then
    // returns an empty list.
    if (index < 0 || index >= static_cast<int>(m_alerts.size())) return {};
    return m_alerts[static_cast<size_t>(index)];
}

std::optional<AlertRequest> RecordingAlertPresenter::lastAlert() const {
    QMutexLocker lock(&m_mutex);
    if (m_alerts.empty()) return std::nullopt;
    return m_alerts.back();
}

QStringList RecordingAlertPresenter::buttonTitles(int index) const {
    QStringList titles;
    for (const AlertButton& b : alert(index).buttons) titles << b.title;
    return titles;
}

bool RecordingAlertPresenter::press(int index, const QString& buttonTitle) {
    std::function<void()> action;
    {
        QMutexLocker lock(&m_mutex);
        // A missing alert or button title returns false without running anything.
        if (index < 0 || index >= static_cast<int>(m_alerts.size())) return false;
        const auto& buttons = m_alerts[static_cast<size_t>(index)].buttons;
        auto it = std::find_if(buttons.begin(), buttons.end(),
                               [&](const AlertButton& b) { return b.title == buttonTitle; });
        if (it == buttons.end()) return false;
        action = it->action;
    }
    // Outside the lock: the action may well show the next alert.
    if (action) action();
    return true;
}

std::vector<ToastRequest> RecordingAlertPresenter::toasts() const {
    QMutexLocker lock(&m_mutex);
    return m_toasts;
}

std::optional<ToastRequest> RecordingAlertPresenter::visibleToast() const {
    QMutexLocker lock(&m_mutex);
    return m_visibleToast;
}

QStringList RecordingAlertPresenter::activityTexts() const {
    QMutexLocker lock(&m_mutex);
    return m_activities;
}

int RecordingAlertPresenter::openActivityCount() const {
    QMutexLocker lock(&m_mutex);
    return m_openActivities;
}

void RecordingAlertPresenter::clear() {
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
    m_threads.clear();
    m_alerts.clear();
    m_closed.clear();
    // Bumping the generation makes closer callbacks of alerts recorded before this clear() do
    // nothing, even when their index is reused by a new alert.
    ++m_generation;
    m_toasts.clear();
    m_visibleToast.reset();
    m_activities.clear();
    m_openActivities = 0;
}
