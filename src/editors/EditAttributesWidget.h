#pragma once
#include "editors/EditAttributesController.h"

#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QVBoxLayout;
class UserDefaults;

// The attribute editor: the rows of its two sections; a name, list or colour row opens
// its picker on top (Back returns), a switch row changes the buffer at once. Leaving
// (Back or closing the window) hands the buffer back.
class EditAttributesWidget : public QWidget {
    Q_OBJECT
public:
    EditAttributesWidget(ScoreboardSettings& buffer, UserDefaults& lists, QWidget* parent = nullptr);

    EditAttributesController& controller() { return m_controller; }
    // The picker shown on top, if any.
    QWidget* picker() const { return m_picker; }
    // The button, check box or row of a row title.
    QWidget* row(const QString& title) const;

signals:
    void finished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void rebuild();
    void openPicker(const AttributeRowAction& action);
    void closePicker();
    void leave();

    EditAttributesController m_controller;
    UserDefaults& m_lists;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_rowsPage = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QPointer<QWidget> m_picker;
    bool m_left = false;
};
