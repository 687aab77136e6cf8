#pragma once
#include <QObject>
#include <memory>

// Owns a QObject that may be dropped from inside one of its own signals (a
// radio object whose report makes the owner drop the link): it is deleted
// from the event loop, once that signal is done.
struct DeleteLater {
    void operator()(QObject* object) const {
        if (object) object->deleteLater();
    }
};

template <typename T>
using LaterDeleted = std::unique_ptr<T, DeleteLater>;
