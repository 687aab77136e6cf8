/*
 * Builds the "Recovered Videos" screen: a top bar with Done and the select button, the grid of
 * movies, and a toolbar with Copy, Photos and Delete. Clicks go to the controller. Each of the
 * controller's `changed` signals runs update(), which retitles the bar, sets which buttons are
 * enabled, and either refills the grid model or only repaints its marks. Copy and Delete ask first
 * in a message box that does not block. The controller's `failed` signal is shown in a warning
 * box. The controller is held by reference, so it must outlive the widget.
 */
#include "media_library/RecoveredVideosWidget.h"

#include "media_library/LibraryTexts.h"
#include "platform/EscapeButton.h"

#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QVBoxLayout>

RecoveredVideosWidget::RecoveredVideosWidget(RecoveredVideosController& controller, ThumbnailCache& thumbnails,
                                             QWidget* parent)
    : QWidget(parent), m_controller(controller), m_model(thumbnails) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The seen count is stored before doneRequested is emitted, so it is in place before whoever
    // handles the signal closes the screen.
    QPushButton* done = m_bar.addButton(tr("Done"), true);
    connect(done, &QPushButton::clicked, this, [this] {
        m_controller.handleDoneButtonItem();
        emit doneRequested();
    });
    // The title is only a starting value: update() sets it again each time, because it follows
    // select mode.
    m_select = m_bar.addButton(m_controller.selectButtonTitle(), false);
    // While choosing, the select button reads Cancel: Escape leaves the choosing first.
    EscapeButton::attach(*this, [this, done] { return m_controller.selectModeIsOn() ? m_select : done; });
    // The button talks to the controller directly; the new title arrives through the controller's
    // changed signal and update().
    connect(m_select, &QPushButton::clicked, &m_controller, &RecoveredVideosController::handleSelectButtonItem);
    layout->addWidget(&m_bar);
    // Stretch factor 1 gives the grid all the height the two bars leave.
    layout->addWidget(&m_grid, 1);
    m_save = m_toolbar.addButton(tr("Copy"), true);
    m_library = m_toolbar.addButton(tr("Photos"), true);
    m_trash = m_toolbar.addButton(tr("Delete"), false);
    connect(m_save, &QPushButton::clicked, this, &RecoveredVideosWidget::confirmCopy);
    connect(m_library, &QPushButton::clicked, this, &RecoveredVideosWidget::photosLibraryRequested);
    connect(m_trash, &QPushButton::clicked, this, &RecoveredVideosWidget::confirmDelete);
    layout->addWidget(&m_toolbar);

    m_grid.setModel(&m_model);
    // A row is a position in the controller's asset list; this matches because update() sizes the
    // model from that same list.
    connect(&m_grid, &QListView::clicked, this, [this](const QModelIndex& index) { m_controller.tapItem(index.row()); });
    m_grid.setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click on empty space gives an invalid index, so no menu opens there; value() gives
    // an empty path for a row past the list's end.
    connect(&m_grid, &QListView::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = m_grid.indexAt(at);
        if (!index.isValid()) return;
        const QString path = m_controller.assets().value(index.row());
        auto* menu = new QMenu(this);
        // A new menu is made for each click and freed once it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(tr("Show in folder"), this, [this, path] { emit showInFolderRequested(path); });
        menu->popup(m_grid.viewport()->mapToGlobal(at));
    });
    connect(&m_controller, &RecoveredVideosController::changed, this, &RecoveredVideosWidget::update);
    // open() returns at once, so the failure is shown without blocking the controller that emitted
    // it.
    connect(&m_controller, &RecoveredVideosController::failed, this, [this](const QString& title, const QString& message) {
        auto* box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::Ok, this);
        box->setTextFormat(Qt::PlainText);  // names and paths are shown as written
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    // The first fill happens here; with no movies both lists are empty, so the model is not reset
    // and only its marks are refreshed.
    update();
}

void RecoveredVideosWidget::update() {
    const RecoveredVideosController::Title title = m_controller.title();
    m_bar.setTitle(title.line1, title.line2);
    m_select->setText(m_controller.selectButtonTitle());
    // Copy and Delete stay off while a copy runs, even with a selection, so neither can start in
    // the middle of a copy.
    m_save->setEnabled(m_controller.saveEnabled() && !m_controller.isCopying());
    m_trash->setEnabled(m_controller.trashEnabled() && !m_controller.isCopying());
    const QStringList assets = m_controller.assets();
    // Only a different list of paths rebuilds the model. Selecting or deselecting keeps the same
    // list, so only the marks are repainted.
    if (assets != m_shown) {
        m_shown = assets;
        m_model.reset(static_cast<int>(assets.size()), [this](int row) {
            // The row function reads the controller's list each time it is called, not the
            // `assets` copy taken above.
            const QString path = m_controller.assets().value(row);
            LibraryGridModel::Item item;
            item.source = {path, path, MediaType::Video, RecoveredVideosController::thumbnailAtVideoPath(path)};
            // Each movie's length comes from the controller, which keeps one reading per path.
            item.overlay = m_controller.durationText(row);
            item.selected = m_controller.isSelected(row);
            return item;
        });
    } else {
        m_model.refreshMarks();
    }
}

void RecoveredVideosWidget::confirmCopy() {
    // Does nothing when there is no selection or select mode is off, whatever state the button
    // shows.
    if (!m_controller.saveEnabled()) return;
    auto* box = new QMessageBox(QMessageBox::NoIcon, tr("Copy"), {}, QMessageBox::Cancel, this);
    QPushButton* copy = box->addButton(tr("Copy to Photos Library"), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The album is the one named as the user asked; a rename while the
    // question is up does not move the copy.
    connect(box, &QMessageBox::buttonClicked, this,
            [this, copy, request = m_controller.askToCopy()](QAbstractButton* button) {
                // Cancel or closing the box copies nothing.
                if (button == copy) m_controller.copySelection(request);
            });
    box->open();
}

void RecoveredVideosWidget::confirmDelete() {
    if (!m_controller.trashEnabled()) return;
    // The message is plain text, so file names in it are shown as written.
    auto* box = new QMessageBox(QMessageBox::Question, {}, m_controller.deleteMessage(), QMessageBox::Cancel, this);
    box->setTextFormat(Qt::PlainText);
    QPushButton* remove = box->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton* button) {
        // Only the Delete button deletes; Cancel or closing the box leaves the files as they are.
        if (button == remove) m_controller.deleteFiles();
    });
    box->open();
}
