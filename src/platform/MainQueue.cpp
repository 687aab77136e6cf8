#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <cmath>

bool MainQueue::isMainThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void MainQueue::async(std::function<void()> task) {
    auto* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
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
