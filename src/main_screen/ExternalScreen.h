#pragma once
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>
#include <vector>

// The external display: one arena-board window on every screen except the one the
// camera window is on. It is told about screens (added, removed, resized, the camera
// window moving) by whoever watches the desktop; windows are made by the factory, so
// tests can count them. A screen is any QObject that stands for one (a QScreen).
// Main thread only. Releasing it closes all its windows.
class ExternalScreen {
public:
    class Window {
    public:
        virtual ~Window() = default;
        virtual void setScreenGeometry(const QRect& geometry) = 0;
    };
    using WindowFactory = std::function<std::unique_ptr<Window>(QObject* screen, const QRect& geometry)>;

    explicit ExternalScreen(WindowFactory makeWindow);
    ~ExternalScreen();
    ExternalScreen(const ExternalScreen&) = delete;
    ExternalScreen& operator=(const ExternalScreen&) = delete;

    void screenAdded(QObject* screen, const QRect& geometry);
    // A removed screen's window closes; nothing else changes.
    void screenRemoved(QObject* screen);
    void screenGeometryChanged(QObject* screen, const QRect& geometry);
    // The camera window's screen shows no board; the one it left gets one.
    void setCameraScreen(QObject* screen);

    bool screenIsConnected(QObject* screen) const;
    size_t windowCount() const;
    Window* windowOn(QObject* screen) const;

private:
    struct Known {
        QPointer<QObject> screen;
        QRect geometry;
        std::unique_ptr<Window> window;
    };
    void setupExternalScreen(Known& known);
    Known* find(QObject* screen);
    const Known* find(QObject* screen) const;

    WindowFactory m_makeWindow;
    QPointer<QObject> m_cameraScreen;
    std::vector<Known> m_screens;  // in the order they came
};
