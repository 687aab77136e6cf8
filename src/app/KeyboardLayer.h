#pragma once
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

// A widget laid over a screen of its own window (its parent, or a screen it
// lies in deeper, as the partner wizard in the camera screen's controls) that
// has keys of its own, as the help pages over the camera screen; one that
// takes no keys itself gives them to its first control. It has the keyboard
// from the moment it shows, whether it came before or after its screen became the
// window's and the window the active one; while it is shown the keyboard does
// not go to the screen under it, and none of that screen's keys or shortcuts
// act; as it goes, the keyboard goes back to that screen. The program's other
// shortcuts (Ctrl+Q) still act. GUI thread; owned by the layer.
class KeyboardLayer final : public QObject {
    Q_OBJECT

public:
    // Makes `layer` one over its parent, for as long as it lives or until
    // detach(); a shown layer takes the keyboard at once.
    static void attach(QWidget& layer);
    // The same over `screen`, one of the layer's ancestors.
    static void attach(QWidget& layer, QWidget& screen);
    // No longer one (its keys are gone); where the keyboard goes then is the layer's to say.
    static void detach(QWidget& layer);
    // The topmost layer shown over `screen`; null while the screen is what the user sees.
    static QWidget* over(const QWidget& screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardLayer(QWidget& layer, QWidget* screen);
    static QWidget* topLayerIn(const QWidget& widget, const QWidget& screen);
    // Neither it nor anything between it and its screen is hidden.
    bool isShownOverScreen() const;
    bool isTopOverScreen() const;
    bool isScreenShortcut(const QKeyEvent& key) const;
    void takeKeyboard();
    void giveKeyboardToLayer();
    void giveKeyboardBack();

    QWidget& m_layer;
    QPointer<QWidget> m_screen;
};
