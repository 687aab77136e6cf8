/*
 * Shows an EditableListController as a list of rows, with the current value check-marked, plus an
 * add field, Edit, Delete and Move buttons, and an error line. Outside edit mode, choosing a row
 * taps the controller and emits itemSelected. In edit mode the rows become editable and an edited
 * row is passed to rename. Every change goes to the controller first, and then reload() rebuilds
 * the rows. m_reloading marks item changes that the code makes itself, so they are not read as
 * renames. The add field commits on Return or when it loses focus; takeTypedEntry() commits and
 * picks whatever is still typed.
 */
#include "editors/EditableListWidget.h"
#include "editors/RefusalText.h"

#include "editors/ErrorLabel.h"
#include "editors/ListRowChosen.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

EditableListWidget::EditableListWidget(UserDefaults& defaults, const QString& dataKey, const QString& item,
                                       QWidget* parent)
    : QWidget(parent), m_controller(defaults, dataKey, item) {
    setWindowTitle(tr("Pick"));
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("entries"));
    // The rows stay read-only until Edit is switched on.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // In edit mode a click selects an entry to rename, delete or move instead of picking it.
    auto* edit = new QPushButton(tr("Edit"));
    edit->setObjectName(QStringLiteral("edit"));
    edit->setCheckable(true);
    connect(edit, &QPushButton::toggled, this, [this, edit](bool on) {
        m_editing = on;
        edit->setText(on ? tr("Done") : tr("Edit"));
        m_list->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::SelectedClicked
                                   : QAbstractItemView::NoEditTriggers);
    });
    m_add = new QLineEdit;
    m_add->setObjectName(QStringLiteral("add"));
    m_add->setPlaceholderText(tr("Tap to add"));
    auto* remove = new QPushButton(tr("Delete"));
    remove->setObjectName(QStringLiteral("delete"));
    auto* up = new QPushButton(tr("Move Up"));
    up->setObjectName(QStringLiteral("up"));
    auto* down = new QPushButton(tr("Move Down"));
    down->setObjectName(QStringLiteral("down"));
    m_error = makeErrorLabel();
    m_error->setWordWrap(true);

    // In edit mode a chosen row only becomes the current row, ready for Delete or Move.
    onListRowChosen(m_list, this, [this](int row) {
        if (m_editing) return;
        if (const auto picked = m_controller.tap(row)) {
            reload();
            emit itemSelected(*picked);
        }
    });
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* entry) {
        // Setting check states, for example in showCurrent(), also emits itemChanged; without this
        // guard that would run as a rename.
        if (m_reloading) return;
        // An empty text deletes the entry. The reload afterwards puts back the stored text if the
        // rename was refused.
        showError(m_controller.rename(m_list->row(entry), entry->text()));
        reload();
    });
    // Return adds the entry and leaves the cursor in the add row for the next one.
    connect(m_add, &QLineEdit::returnPressed, this, [this] {
        endAddRowEditing();
        m_add->setFocus();
    });
    // A click elsewhere ends the editing too (focus out); another window taking the
    // focus or the field's own menu does not.
    m_add->installEventFilter(this);
    connect(remove, &QPushButton::clicked, this, [this] {
        m_controller.remove(m_list->currentRow());
        reload();
    });
    const auto moveBy = [this](int step) {
        const int from = m_list->currentRow();
        if (from < 0) return;
        // Moving row 0 up gives to = 0, which the controller ignores. Moving the last row down
        // gives count, which the controller clamps back to the same row, also doing nothing.
        m_controller.move(from, std::max(0, from + step));
        reload();
        // The selection follows the moved entry. The clamp keeps it inside the list at either end.
        m_list->setCurrentRow(std::clamp(from + step, 0, m_list->count() - 1));
    };
    connect(up, &QPushButton::clicked, this, [moveBy] { moveBy(-1); });
    connect(down, &QPushButton::clicked, this, [moveBy] { moveBy(+1); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(edit);
    buttons->addWidget(remove);
    buttons->addWidget(up);
    buttons->addWidget(down);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_add);
    layout->addLayout(buttons);
    layout->addWidget(m_error);
    reload();
    resize(300, 480);
}

// The field loses its focus while it is torn down, after the controller is gone.
EditableListWidget::~EditableListWidget() { m_add->removeEventFilter(this); }

bool EditableListWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_add && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // When the window is left or the field's context menu opens, focus is lost without the
        // user ending the edit, so the typed text is not committed then.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) endAddRowEditing();
    }
    return QWidget::eventFilter(watched, event);
}

// Blank text counts as done. A refused entry stays in the field with its reason shown, and false
// is returned.
bool EditableListWidget::endAddRowEditing() {
    if (m_add->text().trimmed().isEmpty()) return true;
    const Result<> added = m_controller.add(m_add->text());
    showError(added);
    if (added) m_add->clear();
    reload();
    return bool(added);
}

// Unlike endAddRowEditing, a refused duplicate still picks the existing row with the same text and
// counts as success. Only when the text cannot be found, as when the list is full, is the refusal
// returned.
Result<> EditableListWidget::takeTypedEntry() {
    const QString typed = m_add->text().trimmed();
    if (typed.isEmpty()) return {};
    const Result<> added = m_controller.add(typed);
    const int row = static_cast<int>(m_controller.entries().indexOf(typed));
    m_add->clear();
    if (row < 0) {
        showError(added);
        // The list is full: the name goes where the user picked it for, not into the list.
        emit itemSelected(typed);
        return added;
    }
    if (const auto picked = m_controller.tap(row)) {
        reload();
        emit itemSelected(*picked);
    }
    return {};
}

// The current row is kept by index, not by entry, so after a delete it lands on the next entry.
void EditableListWidget::reload() {
    m_reloading = true;
    const int current = m_list->currentRow();
    m_list->clear();
    const QStringList& entries = m_controller.entries();
    for (int row = 0; row < entries.size(); ++row) {
        auto* entry = new QListWidgetItem(entries[row]);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        entry->setCheckState(row == m_controller.markedRow() ? Qt::Checked : Qt::Unchecked);
        // setCheckState turns on the check indicator; clearing ItemIsUserCheckable stops the user
        // from toggling the mark by hand.
        entry->setFlags(entry->flags() & ~Qt::ItemIsUserCheckable);
        m_list->addItem(entry);
    }
    if (current >= 0 && current < m_list->count()) m_list->setCurrentRow(current);
    m_reloading = false;
}

// Only the check marks change; the rows are not rebuilt, so the current row and any open editor
// stay as they are.
void EditableListWidget::showCurrent(const QString& item) {
    m_controller.showCurrent(item);
    m_reloading = true;
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setCheckState(row == m_controller.markedRow() ? Qt::Checked : Qt::Unchecked);
    m_reloading = false;
}

void EditableListWidget::showError(const Result<>& outcome) { m_error->setText(refusalText(outcome)); }
