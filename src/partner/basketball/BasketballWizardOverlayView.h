#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

// Dims the whole camera screen and shows the set-up wizard's widget in its
// middle. It covers its parent and follows its size. GUI thread.
class BasketballWizardOverlayView final : public QWidget {
    Q_OBJECT
public:
    explicit BasketballWizardOverlayView(QWidget* parent);

    // The wizard's widget (owned from now on); none leaves the overlay empty.
    void setWizardWidget(QWidget* wizard);
    QWidget* wizardWidget() const { return m_wizard; }
    // A panel shown over the wizard, placed as it is (owned from now on; it
    // shows and hides itself).
    void addPanel(QWidget* panel);
    // A small widget in the top left corner, beside the wizard (owned from now on).
    void setCornerWidget(QWidget* corner);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows `widget` in `slot`'s place, the one there before deleted.
    void replaceShown(QPointer<QWidget>& slot, QWidget* widget);
    void placeWizard();
    void placeCentered(QWidget* widget);
    QPointer<QWidget> m_wizard;
    QList<QPointer<QWidget>> m_panels;
    QPointer<QWidget> m_corner;
};
