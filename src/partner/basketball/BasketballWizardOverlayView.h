#pragma once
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

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeWizard();
    QPointer<QWidget> m_wizard;
};
