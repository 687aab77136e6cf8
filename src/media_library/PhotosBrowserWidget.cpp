/*
 * Shows the photo browser in two pages of a QStackedWidget: the list of collections and the grid
 * of one. List rows keep their section and row under kCollectionRole, and a click asks the
 * controller for that section's collections again before opening one. The grid's LibraryGridModel
 * builds each row from the controller on demand. Controller signals drive the redraws:
 * itemsChanged rebuilds the grid, selectionChanged refreshes the marks and buttons, filesRemoved
 * drops cached thumbnails and failed shows a message box. Clicks in the grid and on Select go to
 * the controller, which decides what they mean.
 */
#include "media_library/PhotosBrowserWidget.h"

#include "platform/EscapeButton.h"

#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The role holding a collection row's place as a QPoint(section, row); header rows do not set it.
constexpr int kCollectionRole = Qt::UserRole + 1;

// Gives the widget a vertical layout with no margins or spacing and returns it for adding
// children.
QVBoxLayout* column(QWidget* widget) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}
}  // namespace

PhotosBrowserWidget::PhotosBrowserWidget(PhotosBrowserController& controller, ThumbnailCache& thumbnails, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_model(thumbnails) {
    // The stack is the widget's only child; the list page is added first.
    column(this)->addWidget(&m_pages);
    m_pages.addWidget(&m_listPage);
    m_pages.addWidget(&m_gridPage);

    // The list of collections.
    QVBoxLayout* list = column(&m_listPage);
    QPushButton* done = m_listBar.addButton(tr("Done"), true);
    connect(done, &QPushButton::clicked, this, &PhotosBrowserWidget::doneRequested);
    EscapeButton::attach(m_listPage, *done);
    connect(m_listBar.addButton(tr("Recovered Videos"), false), &QPushButton::clicked, this,
            &PhotosBrowserWidget::recoveredVideosRequested);
    m_listBar.setTitle(tr("Photos"));
    list->addWidget(&m_listBar);
    list->addWidget(&m_list);
    m_list.setStyleSheet("QListWidget { background: palette(base); color: palette(text); font-size: 16px; border: none; }"
                         "QListWidget::item { padding: 10px; border-bottom: 1px solid palette(alternate-base); }");
    connect(&m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QVariant value = item->data(kCollectionRole);
        // Header rows carry no data and are ignored.
        if (!value.isValid()) return;
        const QPoint where = value.toPoint();  // section, row
        const auto collections = m_controller.collections(where.x());
        // The section's collections are fetched again, so a row past the end of the current album
        // list is ignored.
        if (where.y() < static_cast<int>(collections.size())) showGrid(collections[static_cast<size_t>(where.y())]);
    });

    // The grid of one collection.
    QVBoxLayout* grid = column(&m_gridPage);
    QPushButton* back = m_gridBar.addButton(tr("‹ Photos"), true);
    connect(back, &QPushButton::clicked, this, &PhotosBrowserWidget::showList);
    m_select = m_gridBar.addButton(m_controller.selectButtonTitle(), false);
    // While choosing, the select button reads Cancel: Escape leaves the choosing first.
    EscapeButton::attach(m_gridPage, [this, back] { return m_controller.selectModeIsOn() ? m_select : back; });
    // The button goes straight to the controller; its new title comes back through
    // selectionChanged.
    connect(m_select, &QPushButton::clicked, &m_controller, &PhotosBrowserController::handleSelectButtonItem);
    grid->addWidget(&m_gridBar);
    grid->addWidget(&m_grid, 1);
    m_trash = m_toolbar.addButton(tr("Delete"), false);
    connect(m_trash, &QPushButton::clicked, this, &PhotosBrowserWidget::confirmTrash);
    grid->addWidget(&m_toolbar);
    m_grid.setModel(&m_model);
    m_grid.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&m_grid, &QListView::customContextMenuRequested, this, &PhotosBrowserWidget::gridMenu);
    // The controller decides whether a click opens the item or toggles its selection.
    connect(&m_grid, &QListView::clicked, this, [this](const QModelIndex& index) { m_controller.tapItem(index.row()); });

    connect(&m_controller, &PhotosBrowserController::itemsChanged, this, &PhotosBrowserWidget::updateGrid);
    // The list shown is filled again; a hidden one is filled when it shows.
    connect(&m_controller, &PhotosBrowserController::collectionsChanged, this, [this] {
        if (m_pages.currentWidget() == &m_listPage) fillList();
    });
    // The cache is captured by reference, so it must outlive this widget.
    connect(&m_controller, &PhotosBrowserController::filesRemoved, this, [&thumbnails](const QStringList& paths) {
        for (const QString& path : paths) thumbnails.forget(path);
    });
    connect(&m_controller, &PhotosBrowserController::selectionChanged, this, &PhotosBrowserWidget::updateMarks);
    connect(&m_controller, &PhotosBrowserController::failed, this, [this](const QString& title, const QString& message) {
        auto* box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::Ok, this);
        box->setTextFormat(Qt::PlainText);  // names and paths are shown as written
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    fillList();
    // The list page is shown first; showList refills it whenever it is shown again.
    m_pages.setCurrentWidget(&m_listPage);
}

void PhotosBrowserWidget::fillList() {
    // Rebuilt from scratch, so it follows changes to the library's albums.
    m_list.clear();
    for (int section = 0; section < PhotosBrowserController::kSectionCount; ++section) {
        const QString header = PhotosBrowserController::sectionTitle(section);
        const auto collections = m_controller.collections(section);
        // A header only for a titled section with entries: section 0 never gets one, and Albums is
        // left out when the library has no albums.
        if (!header.isEmpty() && !collections.empty()) {
            auto* item = new QListWidgetItem(header.toUpper(), &m_list);
            item->setFlags(Qt::NoItemFlags);
            item->setForeground(QColor(140, 140, 146));
            QFont font = item->font();
            // Headers are drawn at 0.8 of the normal size: 12 points become 9.6.
            font.setPointSizeF(font.pointSizeF() * 0.8);
            item->setFont(font);
        }
        for (size_t row = 0; row < collections.size(); ++row) {
            auto* item = new QListWidgetItem(collections[row].title, &m_list);
            // The second smart album, for example, stores QPoint(1, 1).
            item->setData(kCollectionRole, QPoint(section, static_cast<int>(row)));
        }
    }
}

void PhotosBrowserWidget::showList() {
    fillList();
    m_pages.setCurrentWidget(&m_listPage);
}

void PhotosBrowserWidget::showGrid(const PhotosBrowserController::Collection& collection) {
    // The controller opens the collection first so updateGrid reads its items; the flag makes that
    // first update scroll.
    m_controller.openCollection(collection);
    m_gridBar.setTitle(collection.title);
    m_scrollToEnd = true;
    updateGrid();
    m_pages.setCurrentWidget(&m_gridPage);
}

void PhotosBrowserWidget::updateGrid() {
    // Only the row count is given now; each row is built later from the controller's items, path,
    // overlay and selection.
    m_model.reset(static_cast<int>(m_controller.items().size()), [this](int row) {
        LibraryGridModel::Item item;
        const MediaAsset& asset = m_controller.items()[static_cast<size_t>(row)];
        item.source = {m_controller.filePath(row), m_controller.filePath(row), asset.mediaType, {}};
        item.overlay = m_controller.overlayText(row);
        item.selected = m_controller.isSelected(row);
        return item;
    });
    updateMarks();
    // Opened at its end, on the newest items; only the first time.
    if (std::exchange(m_scrollToEnd, false) && m_model.rowCount() > 0)
        QTimer::singleShot(0, this, [this] { m_grid.scrollToBottom(); });
}

void PhotosBrowserWidget::updateMarks() {
    m_select->setText(m_controller.selectButtonTitle());
    m_trash->setEnabled(m_controller.trashEnabled());
    // Only the selection marks change; the rows themselves are not rebuilt.
    m_model.refreshMarks();
}

void PhotosBrowserWidget::confirmTrash() {
    // Nothing happens when nothing is selected.
    if (!m_controller.trashEnabled()) return;
    auto* box = new QMessageBox(QMessageBox::Question, tr("Delete"), m_controller.deleteConfirmationText(),
                                QMessageBox::Cancel, this);
    box->setTextFormat(Qt::PlainText);
    QPushButton* remove = box->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton* button) {
        // Only Delete trashes, and it trashes the selection as it stands when the answer comes.
        if (button == remove) m_controller.handleTrashButtonItem();
    });
    box->open();
}

void PhotosBrowserWidget::gridMenu(const QPoint& at) {
    // A right-click outside every item shows no menu; the path is taken now, when the menu opens.
    const QModelIndex index = m_grid.indexAt(at);
    if (!index.isValid()) return;
    const QString path = m_controller.filePath(index.row());
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Show in folder"), this, [this, path] { emit showInFolderRequested(path); });
    menu->popup(m_grid.viewport()->mapToGlobal(at));
}
