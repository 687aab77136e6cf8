#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <memory>

bool MainQueue::isMainThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void MainQueue::async(std::function<void()> task) {
    auto* app = QCoreApplication::instance();
    if (!app) return;
    // Qt's event queue orders the hand-over under locks that a thread checker
    // cannot see (Qt is not built for it); this release and acquire state
    // the same order where it can, for the task made on the queuing thread.
    struct Handover {
        std::function<void()> task;
        std::atomic<bool> queued{false};
    };
    auto handover = std::make_shared<Handover>();
    handover->task = std::move(task);
    handover->queued.store(true, std::memory_order_release);
    QMetaObject::invokeMethod(
        app,
        [handover] {
            if (handover->queued.load(std::memory_order_acquire)) handover->task();
        },
        Qt::QueuedConnection);
}

void MainQueue::after(double seconds, std::function<void()> task) {
    auto* app = QCoreApplication::instance();
    if (!app) return;
    const int ms = std::max(0, static_cast<int>(std::lround(seconds * 1000.0)));
    QMetaObject::invokeMethod(app, [ms, task = std::move(task)]() mutable {
        QTimer::singleShot(ms, QCoreApplication::instance(), std::move(task));
    }, Qt::QueuedConnection);
}

void MainQueue::sync(const std::function<void()>& task) {
    if (isMainThread() || !QCoreApplication::instance()) {
        task();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), task, Qt::BlockingQueuedConnection);
}
