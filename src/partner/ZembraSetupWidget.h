#pragma once
#include <QMap>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class ZembraSetupViewController;

// Draws the partner streaming platform's set-up screen from its controller and
// forwards clicks, typing and Return. Controls carry their page's tag in the
// property "tag" and an object name for tests. GUI thread; the controller
// must outlive the widget.
class ZembraSetupWidget : public QWidget {
    Q_OBJECT
public:
    explicit ZembraSetupWidget(ZembraSetupViewController& controller, QWidget* parent = nullptr);

    QLineEdit* field(int page, int tag) const { return m_fields.value({page, tag}); }
    QPushButton* button(int page, int tag) const { return m_buttons.value({page, tag}); }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* previousButton() const { return m_previous; }
    QLabel* workingView() const { return m_working; }
    QPushButton* cancelWorkingButton() const { return m_cancelWork; }

private:
    QWidget* buildLoginPage();
    QWidget* buildSignupPage();
    QLineEdit* addField(QWidget* page, int pageNumber, int tag, const QString& name, const QString& placeholder,
                        bool secret = false);
    QPushButton* addButton(QWidget* page, int pageNumber, int tag, const QString& name, const QString& title);
    void returnPressed(int page, int tag);
    void refresh();

    ZembraSetupViewController& m_controller;
    QStackedWidget* m_pages = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_previous = nullptr;
    QLabel* m_working = nullptr;
    QPushButton* m_cancelWork = nullptr;
    QMap<QPair<int, int>, QLineEdit*> m_fields;
    QMap<QPair<int, int>, QPushButton*> m_buttons;
};
