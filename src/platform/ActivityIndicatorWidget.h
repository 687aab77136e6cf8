#pragma once
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QPropertyAnimation;

// "Working on it": a spinner and a line of text in a dark panel, laid over a
// whole window, which it keeps from clicks until closed. Its own timer turns
// the spinner.
class ActivityIndicatorWidget final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    ActivityIndicatorWidget(const QString& text, QWidget* host);

    QString text() const { return m_text; }
    QRect panelRect() const;
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

    // Fades out and deletes itself.
    void dismiss();
    bool isClosing() const { return m_closing; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_text;
    QPointer<QWidget> m_host;
    QTimer m_spin;
    int m_step = 0;
    qreal m_opacity = 1.0;
    bool m_closing = false;
};
