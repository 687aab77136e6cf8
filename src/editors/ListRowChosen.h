#pragma once
#include <QApplication>
#include <QListWidget>
#include <QStyle>
#include <functional>

// Calls `chosen` once per click on a row, or Enter on it: activation is only followed
// where the style does not already activate on a single click.
inline void onListRowChosen(QListWidget* list, QObject* context, std::function<void(int)> chosen) {
    QObject::connect(list, &QListWidget::itemClicked, context,
                     [list, chosen](QListWidgetItem* item) { chosen(list->row(item)); });
    if (list->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, list)) return;
    QObject::connect(list, &QListWidget::itemActivated, context, [list, chosen](QListWidgetItem* item) {
        // A double click has already been a click.
        if (QApplication::mouseButtons() == Qt::NoButton) chosen(list->row(item));
    });
}
