#pragma once
#include "editors/EditAttributesController.h"

#include <QPointer>
#include <QWidget>

class ElidedLabel;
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
    // The rows show the buffer again, after the board editor followed the store; a
    // picker open for a team stays that team's when the teams changed sides.
    void showBuffer(bool teamsChangedSides = false);
    // Why a name typed on a list, when this editor was left, was taken without joining
    // the list (it was full); empty otherwise.
    const QString& leftWithNotice() const { return m_leftWithNotice; }

signals:
    void finished();
    // The user changed the buffer here (a name, a colour, a list value, a switch, the
    // colours' reset): the board editor shows it while this window is open.
    void bufferChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void rebuild();
    void openPicker(const AttributeRowAction& action);
    void closePicker();
    void showPickerTitle();
    // "< Back" and Escape on a picker: back to the rows, unless a list keeps a name
    // it refused (it is full), which would be lost; the list says why and keeps it.
    void goBack();
    void leave();

    EditAttributesController m_controller;
    UserDefaults& m_lists;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_rowsPage = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QPointer<QWidget> m_picker;
    QPointer<ElidedLabel> m_pickerTitle;
    bool m_left = false;
    QString m_leftWithNotice;
};
