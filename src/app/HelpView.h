#pragma once
#include <QElapsedTimer>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <optional>

class HelpViewController;
class HLButton;
class QPushButton;
class QVariantAnimation;

// The first-run help over a screen: the pages slide sideways under a page
// indicator, with "Skip"/"Done" and "Next" below. A page follows a mouse (or
// touch) drag and settles on the nearest page; a click goes one page on;
// Return, Enter and Space press the button in the primary place ("Next", on
// the last page "Done"); the arrow keys (and Page Up/Down) swipe; Escape
// dismisses. It has the keyboard while shown and the host's keys do not act
// under it (a KeyboardLayer). It fades out when dismissed, tells the
// controller, and deletes itself.
class HelpView : public QWidget {
    Q_OBJECT
public:
    // Covers `host` and follows its size once presented.
    explicit HelpView(QWidget* host);
    ~HelpView() override;

    HelpViewController& controller() { return *m_controller; }
    // Shows it over the host, fading in; it takes the keyboard as it shows.
    void present();

    // Page changes and the fades run at once when off (tests).
    void setAnimationsEnabled(bool on) { m_animate = on; }
    // The visible position in pages: 2.5 is half way between the third and
    // the fourth page.
    double position() const { return m_position; }

    QPushButton* dismissButton() const { return m_dismissButton; }
    HLButton* nextButton() const { return m_nextButton; }
    // The rectangle the pages occupy.
    QRect helpArea() const;
    // Where "Next" sits, and "Done" on the last page.
    QRect primaryButtonRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Slides to `page`; when `swipe`, the controller hears of it on arrival.
    void slideTo(int page, bool swipe);
    void finishSlide();
    void swipe(bool forward);
    void pressPrimaryButton();
    void fadeOutAndClose();
    void refresh();
    void placeButtons();
    void paintPage(QPainter& p, const QRectF& area, int page);
    void paintIndicator(QPainter& p);
    int targetPage() const;

    HelpViewController* m_controller;
    QPointer<QWidget> m_host;
    QPushButton* m_dismissButton = nullptr;
    HLButton* m_nextButton = nullptr;
    QVariantAnimation* m_slide = nullptr;
    std::optional<int> m_pendingSwipe;  // the page a running slide reports on arrival
    int m_slideTarget = 0;
    double m_position = 0;
    bool m_animate = true;
    bool m_closing = false;

    // Dragging.
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPos;
    double m_pressPosition = 0;
    QElapsedTimer m_moveClock;
    QPointF m_lastPos;
    double m_velocity = 0;  // pages per second, positive forward
};
