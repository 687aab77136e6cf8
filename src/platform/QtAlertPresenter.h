#pragma once
#include "platform/AlertPresenter.h"

#include <QPointer>
#include <memory>
#include <vector>

class ActivityIndicatorWidget;
class ToastWidget;
class QMessageBox;

// Alerts as window-modal message boxes opened without a nested event loop,
// toasts and the activity indicator as overlays on the top-most window.
// Calls from any thread are queued to the GUI thread in order.
class QtAlertPresenter final : public AlertPresenter {
public:
    QtAlertPresenter();
    ~QtAlertPresenter() override;
    QtAlertPresenter(const QtAlertPresenter&) = delete;
    QtAlertPresenter& operator=(const QtAlertPresenter&) = delete;

    // The application's presenter.
    static QtAlertPresenter& shared();

    void presentAlert(AlertRequest request) override;
    void showToast(ToastRequest request) override;
    void removeToast() override;
    void showActivity(const QString& text) override;
    void closeActivity() override;

    // What is on screen now (GUI thread); null when nothing is.
    ToastWidget* currentToast() const;
    ActivityIndicatorWidget* currentActivity() const;
    QMessageBox* lastAlert() const;

private:
    struct State {
        QPointer<ToastWidget> toast;
        std::vector<QPointer<ActivityIndicatorWidget>> activities;  // oldest first
        QPointer<QMessageBox> lastAlert;
    };
    static void presentAlertNow(State& state, AlertRequest request);
    static void showToastNow(State& state, ToastRequest request);
    static void removeToastNow(State& state);
    static void showActivityNow(State& state, const QString& text);
    static void closeActivityNow(State& state);

    // Queued work holds the state weakly: a presenter gone before its work
    // ran leaves that work undone.
    template <typename Fn>
    void onGuiThread(Fn fn);

    std::shared_ptr<State> m_state;
};
