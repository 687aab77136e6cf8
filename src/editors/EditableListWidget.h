#pragma once
#include "editors/EditableListController.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// A pick list: its entries with a check mark on the current one, an add row, and an
// Edit mode in which entries are renamed in place, deleted and reordered. Outside Edit
// mode a click (or Enter) on an entry reports it.
class EditableListWidget : public QWidget {
    Q_OBJECT
public:
    EditableListWidget(UserDefaults& defaults, const QString& dataKey, const QString& item, QWidget* parent = nullptr);
    ~EditableListWidget() override;

    EditableListController& controller() { return m_controller; }
    QListWidget* list() const { return m_list; }
    QLineEdit* addField() const { return m_add; }
    // The value the list is for, as it is now: the check mark moves to it, in place, so
    // that an entry being renamed and the add row's text stay.
    void showCurrent(const QString& item);
    // An entry typed in the add row but not yet confirmed is added (or found, when the
    // list has it) and reported as picked, as Return and a click would; the list is
    // being left and the typed name is what the user meant. A full list cannot keep
    // it, yet it is still picked: the reason is returned to be shown where the user
    // goes on.
    Result<> takeTypedEntry();
    // Ends editing of the add row: text typed there is appended to the list. A refused
    // entry stays in the row with the reason shown, and false is returned: the list is
    // not to be left without it. Return, a click elsewhere and leaving the list all
    // end it this way.
    bool endAddRowEditing();

signals:
    void itemSelected(const QString& item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();
    void showError(const Result<>& outcome);

    EditableListController m_controller;
    QListWidget* m_list = nullptr;
    QLineEdit* m_add = nullptr;
    QLabel* m_error = nullptr;
    bool m_reloading = false;
    bool m_editing = false;
};
