#include "main_screen/ApplicationQuit.h"

#include "app/AppDelegate.h"
#include "main_screen/MainWindow.h"
#include "platform/QuitSignals.h"
#include "platform/QuitWatchdog.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QSessionManager>
#include <chrono>
#include <utility>

ApplicationQuit::ApplicationQuit(AppDelegate& delegate, MainWindow& window, QuitWatchdog& watchdog, ExitLoop exitLoop)
    : m_delegate(delegate),
      m_window(window),
      m_watchdog(watchdog),
      m_exitLoop(exitLoop ? std::move(exitLoop) : ExitLoop([](int status) { QCoreApplication::exit(status); })),
      m_modality(window) {
    m_window.setCloseHandler([this] { quit(); });
}

void ApplicationQuit::follow(QuitSignals& quitSignals) {
    connect(&quitSignals, &QuitSignals::quitRequested, this, [this] { quit(); });
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { quit(); });
}

void ApplicationQuit::quit() {
    // The saves' wait and the tear-down after the event loop, with room to spare.
    const auto bound = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::duration<double>(kMaxWaitSeconds) + QuitWatchdog::kQuitBound);
    m_watchdog.arm(0, bound);
    m_modality.answerOpenWindowsKeeping();
    m_delegate.applicationWillTerminate([this] { leave(); }, kMaxWaitSeconds);
}

void ApplicationQuit::leave() {
    emit leaving();
    m_modality.answerOpenWindowsKeeping();
    // The windows over the camera window first, while the screen they were
    // opened from is still up: each closes as when the program closes it,
    // keeping its work. One that stays open does not stop the quit.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != &m_window && window->isVisible()) windows << window;
    for (const QPointer<QWidget>& window : windows)
        if (window && window->isVisible()) window->close();
    m_window.allowClose();
    m_window.close();
    // Not QCoreApplication::quit(), which asks every window again and is
    // called off when one of them refuses.
    m_exitLoop(0);
}
