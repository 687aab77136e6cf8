#pragma once
#include "platform/AlertPresenter.h"

#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

class QPropertyAnimation;

// A message bubble laid over a window for a few seconds. It fades in, stays
// for its duration (its own timer), fades out and deletes itself; a click
// hides it at once. It follows the window's size.
class ToastWidget final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    // The areas of the host window that toasts keep clear of (a question's
    // buttons, a status card), by name, as a map of QRects in the window's
    // coordinates; set them with keepClear(). The toast follows their changes.
    static constexpr const char* kKeepClearProperty = "toastKeepsClearOf";
    // Names `area` of `window` (an empty one: none) to keep clear. A toast goes
    // above or below the areas where the window has room; where it has none,
    // the areas show through the toast and take their own clicks.
    static void keepClear(QWidget* window, const QString& name, const QRect& area);

    ToastWidget(ToastRequest request, QWidget* host);

    const ToastRequest& request() const { return m_request; }
    QString message() const { return m_request.message; }
    QString title() const { return m_request.title; }
    // The bubble itself, in this widget's coordinates (the rest is shadow).
    QRect bubbleRect() const { return m_bubble; }

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

    // Fades out and deletes itself; the deletion is what observers see.
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutInHost();
    void fadeTo(qreal target, bool deleteWhenDone);

    ToastRequest m_request;
    QPointer<QWidget> m_host;
    QTimer m_timer;
    QPointer<QPropertyAnimation> m_fade;
    qreal m_opacity = 0.0;
    bool m_leaving = false;
    QRect m_bubble;
    QRect m_titleRect;
    QRect m_messageRect;
};
