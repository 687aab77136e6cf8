#pragma once
#include "platform/AlertPresenter.h"

#include <QMutex>
#include <QStringList>
#include <QThread>
#include <optional>
#include <vector>

// Records what would have been shown, at once and on the calling thread, so
// tests of screens can read alerts and toasts and answer alerts.
//
//   RecordingAlertPresenter alerts;
//   TQAlert::setPresenter(&alerts);
//   ...
//   ASSERT_EQ(alerts.alertCount(), 1);
//   alerts.press(0, "Yes");   // runs the button's action
class RecordingAlertPresenter final : public AlertPresenter {
public:
    enum class Call { Alert, Toast, RemoveToast, ShowActivity, CloseActivity };

    void presentAlert(AlertRequest request) override;
    void showToast(ToastRequest request) override;
    void removeToast() override;
    void showActivity(const QString& text) override;
    void closeActivity() override;

    std::vector<Call> calls() const;
    std::vector<QThread*> callThreads() const;  // the thread of each call, same order

    int alertCount() const;
    AlertRequest alert(int index) const;
    std::optional<AlertRequest> lastAlert() const;
    QStringList buttonTitles(int index) const;
    // False once its asker closed it unanswered (an answer racing the close
    // may still be pressed: its action must then do nothing).
    bool isOpen(int index) const;
    // Runs the action of the button with this title on alert `index`; false
    // when there is no such alert or button.
    bool press(int index, const QString& buttonTitle);

    std::vector<ToastRequest> toasts() const;
    // The toast still on screen: the last one shown unless removed since.
    std::optional<ToastRequest> visibleToast() const;

    QStringList activityTexts() const;  // every indicator opened
    int openActivityCount() const;

    void clear();

private:
    void record(Call call);

    mutable QMutex m_mutex;
    std::vector<Call> m_calls;
    std::vector<QThread*> m_threads;
    std::vector<AlertRequest> m_alerts;
    std::vector<bool> m_closed;  // by the asker, one per alert
    int m_generation = 0;        // of the alerts since the last clear
    std::vector<ToastRequest> m_toasts;
    std::optional<ToastRequest> m_visibleToast;
    QStringList m_activities;
    int m_openActivities = 0;
};
