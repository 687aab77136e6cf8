/*
 * Gives the attribute editor its widgets, on top of EditAttributesController, which holds the
 * buffer and its rows. A stacked widget holds the rows of both sections on page 0, rebuilt from
 * the controller after every change, and at most one picker page (colours or an editable list) on
 * page 1. A tap goes to the controller's tap. A None action means the buffer already changed; any
 * other action opens its picker. A picked value goes back to the controller, the picker page is
 * dropped and bufferChanged is emitted. leave runs once, from Back, Escape or closing, hands the
 * buffer back and emits finished.
 */
#include "editors/EditAttributesWidget.h"

#include "app/ElidedText.h"
#include "app/SBColors.h"
#include "editors/EditableListWidget.h"
#include "editors/SelectColorWidget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The colour row's icon: a 22x16 rounded rectangle filled with the colour that SBColors reads from
// the row's value.
QIcon swatch(const QString& color) {
    QPixmap pixmap(22, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(SBColors::sbColorFromString(color).toQColor());
    painter.setPen(QColor(255, 255, 255, 120));  // black shows on the dark rows
    painter.drawRoundedRect(QRectF(0.5, 0.5, 21, 15), 4, 4);
    return QIcon(pixmap);
}
}  // namespace

// Page 0 is a scroll area around m_rowsPage, above a right-aligned Back. Back goes through leave,
// whose m_left guard keeps a later close from handing the buffer back a second time.
EditAttributesWidget::EditAttributesWidget(ScoreboardSettings& buffer, UserDefaults& lists, QWidget* parent)
    : QWidget(parent), m_controller(buffer), m_lists(lists) {
    setWindowTitle(tr("Team Names, Colors & More"));
    m_stack = new QStackedWidget;
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    auto* scroll = new QScrollArea;
    // Resizable, the rows page takes the scroll area's width, so rows scroll only vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowsPage = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rowsPage);
    scroll->setWidget(m_rowsPage);
    auto* back = new QPushButton(tr("Back"));
    back->setObjectName(QStringLiteral("back"));
    connect(back, &QPushButton::clicked, this, [this] { leave(); });
    pageLayout->addWidget(scroll, 1);
    pageLayout->addWidget(back, 0, Qt::AlignRight);
    m_stack->addWidget(page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    // Fills the rows at once, so the window opens on the buffer's current values.
    rebuild();
    resize(380, 600);
}

// Rows are thrown away and made again from the controller, never updated in place, so widget
// pointers from an earlier rebuild are dead afterwards; row() finds the new ones by title.
void EditAttributesWidget::rebuild() {
    // This also takes the trailing stretch; its widget() is null, and deleting null does nothing.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int section : {EditAttributesController::kNamesAndColors, EditAttributesController::kOtherSettings}) {
        // "&" would be taken as a shortcut marker.
        auto* box = new QGroupBox(EditAttributesController::sectionTitle(section).replace('&', QStringLiteral("&&")));
        box->setAlignment(Qt::AlignHCenter);
        auto* rows = new QVBoxLayout(box);
        const auto& list = m_controller.rows(section);
        for (int r = 0; r < static_cast<int>(list.size()); ++r) {
            const AttributeRow& row = list[static_cast<size_t>(r)];
            QWidget* control = nullptr;
            if (row.kind == AttributeRow::Kind::Switch) {
                auto* toggle = new QCheckBox(row.title);
                toggle->setChecked(row.value == QLatin1String("YES"));
                // The switch is found again by its title, not its index. The rebuild is queued:
                // rebuilding here would delete the check box while its toggled signal is still
                // being delivered.
                connect(toggle, &QCheckBox::toggled, this, [this, title = row.title](bool on) {
                    m_controller.setSwitch(title, on);
                    emit bufferChanged();
                    QMetaObject::invokeMethod(
                        this, [this] { rebuild(); }, Qt::QueuedConnection);
                });
                control = toggle;
            } else {
                auto* button = new QPushButton;
                button->setStyleSheet(QStringLiteral("text-align: left; padding: 6px"));
                // For example, title "Away Name" and value "Tigers" show "Away Name:  Tigers"; a
                // row with an empty value shows only its title.
                button->setText(row.value.isEmpty() ? row.title : QStringLiteral("%1:  %2").arg(row.title, row.value));
                if (row.kind == AttributeRow::Kind::Color) button->setIcon(swatch(row.value));
                // The index r matches the controller's list because any change that could alter
                // the list is followed by a rebuild, which makes new buttons.
                connect(button, &QPushButton::clicked, this, [this, section, r] {
                    const AttributeRowAction action = m_controller.tap(section, r);
                    // No picker means the tap already changed the buffer. The rebuild is queued so
                    // the clicked button outlives its own signal.
                    if (action.kind == AttributeRowAction::Kind::None) {
                        emit bufferChanged();  // the colours' reset
                        QMetaObject::invokeMethod(
                            this, [this] { rebuild(); }, Qt::QueuedConnection);
                        return;
                    }
                    openPicker(action);
                });
                control = button;
            }
            // The title becomes the object name so row() can find the control; of two rows with
            // the same title, row() returns only one.
            control->setObjectName(row.title);
            control->setMinimumHeight(36);
            rows->addWidget(control);
        }
        m_rowsLayout->addWidget(box);
    }
    m_rowsLayout->addStretch();
}

// The controller moves its remembered picker target to the team's new side before the rows reread
// the buffer. Only then do the rows, the picker's title and its current value show the new state.
void EditAttributesWidget::showBuffer(bool teamsChangedSides) {
    if (teamsChangedSides) m_controller.teamsChangedSides();
    m_controller.reload();
    rebuild();
    showPickerTitle();
    // What the open picker is on follows too, until the user picks.
    if (auto* colours = qobject_cast<SelectColorWidget*>(m_picker.data()))
        colours->showCurrent(m_controller.pickerValue());
    if (auto* names = qobject_cast<EditableListWidget*>(m_picker.data())) names->showCurrent(m_controller.pickerValue());
}

void EditAttributesWidget::showPickerTitle() {
    if (!m_picker || !m_pickerTitle) return;
    // The team the picker is for, by the name it has now; else what is picked.
    const auto [team, what] = m_controller.pickerTitle();
    // A team without a name in the buffer falls back to the picker widget's own window title.
    m_pickerTitle->setTexts(team.isEmpty() ? m_picker->windowTitle() : team, what);
}

QWidget* EditAttributesWidget::row(const QString& title) const { return m_rowsPage->findChild<QWidget*>(title); }

// Any open picker is closed first, so the stack never holds more than two pages and the picker is
// always page 1.
void EditAttributesWidget::openPicker(const AttributeRowAction& action) {
    closePicker();
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 0);
    // A bar like the settings': Back, then what is being picked.
    auto* bar = new QHBoxLayout;
    auto* back = new QPushButton(tr("< Back"));
    back->setObjectName(QStringLiteral("pickerBack"));
    connect(back, &QPushButton::clicked, this, [this] { goBack(); });
    auto* title = new ElidedLabel;  // plain text, shortened to fit
    title->setObjectName(QStringLiteral("pickerTitle"));
    title->setAlignment(Qt::AlignCenter);
    // Kept so that showBuffer and showPickerTitle can retitle the picker later.
    m_pickerTitle = title;
    bar->addWidget(back);
    bar->addWidget(title, 1);
    // A spacer as wide as Back on the right balances the bar, so the title stays centred.
    bar->addSpacing(back->sizeHint().width());  // keeps the title centred
    layout->addLayout(bar);
    if (action.kind == AttributeRowAction::Kind::PickColor) {
        auto* picker = new SelectColorWidget(action.item);
        connect(picker, &SelectColorWidget::colorSelected, this, [this](const QString& color) {
            // The controller takes the value before closePicker rebuilds the rows, so the rebuilt
            // rows already show it; bufferChanged comes last.
            m_controller.colorSelected(color);
            closePicker();
            emit bufferChanged();
        });
        layout->addWidget(picker, 1);
        m_picker = picker;
    } else {
        // The list edits the shared pick lists in m_lists under the action's key and starts on the
        // row's current value.
        auto* picker = new EditableListWidget(m_lists, action.listKey, action.item);
        connect(picker, &EditableListWidget::itemSelected, this, [this](const QString& item) {
            m_controller.listItemSelected(item);
            closePicker();
            emit bufferChanged();
        });
        layout->addWidget(picker, 1);
        m_picker = picker;
    }
    // Must follow the assignment to m_picker, because showPickerTitle returns early without a
    // picker.
    showPickerTitle();
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
}

void EditAttributesWidget::closePicker() {
    // Leaving a list ends the editing of its add row: what was typed there is kept.
    if (auto* list = qobject_cast<EditableListWidget*>(m_picker.data())) list->endAddRowEditing();
    if (m_stack->count() > 1) {
        QWidget* page = m_stack->widget(1);
        m_stack->removeWidget(page);
        // deleteLater, not delete: closePicker runs inside the picker's own selection handler, so
        // its page must outlive the current emission.
        page->deleteLater();
    }
    // QPointer would also clear itself once the page is deleted; clearing it now makes picker()
    // report no picker immediately.
    m_picker = nullptr;
    m_stack->setCurrentIndex(0);
    rebuild();
}

void EditAttributesWidget::goBack() {
    // A list that cannot end its add-row editing keeps the picker open and keeps the typed name.
    // Colour pickers always close.
    if (auto* list = qobject_cast<EditableListWidget*>(m_picker.data()); list && !list->endAddRowEditing()) return;
    closePicker();
}

void EditAttributesWidget::leave() {
    // Back and a following close, or Escape and close, would otherwise hand the buffer back twice
    // and emit finished twice.
    if (m_left) return;
    m_left = true;
    if (auto* list = qobject_cast<EditableListWidget*>(m_picker.data())) {
        // A name still typed into an open list is taken now. If it could not join the list, the
        // reason is kept for the board editor to read through leftWithNotice.
        const Result<> taken = list->takeTypedEntry();
        if (!taken) m_leftWithNotice = taken.errorText();
    }
    m_controller.leave();
    emit finished();
}

void EditAttributesWidget::closeEvent(QCloseEvent* event) {
    // leave runs before the base class handles the close; on a second close it returns at once.
    leave();
    QWidget::closeEvent(event);
}

void EditAttributesWidget::keyPressEvent(QKeyEvent* event) {
    // Escape goes back one step: from a picker to the rows, from the rows to the board editor.
    if (event->key() == Qt::Key_Escape) {
        if (m_picker)
            goBack();
        else
            leave();
        return;
    }
    QWidget::keyPressEvent(event);
}
