#pragma once
#include "editors/SelectColorController.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;

// The colour picker: the named colours with their swatches and a last row in which a
// colour is typed as hexadecimal digits. A click (or Enter) on a row reports its colour.
class SelectColorWidget : public QWidget {
    Q_OBJECT
public:
    explicit SelectColorWidget(const QString& item, QWidget* parent = nullptr);

    SelectColorController& controller() { return m_controller; }
    QListWidget* list() const { return m_list; }
    QLineEdit* customField() const { return m_custom; }
    // The colour the picker is for, as it is now; see SelectColorController::showCurrent.
    void showCurrent(const QString& item);

signals:
    void colorSelected(const QString& color);

private:
    void tapRow(int row);
    void refreshCustomSwatch();

    SelectColorController m_controller;
    QListWidget* m_list = nullptr;
    QLineEdit* m_custom = nullptr;
    QLabel* m_customSwatch = nullptr;
    QLabel* m_error = nullptr;
    QString m_customText;
};
