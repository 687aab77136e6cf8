/*
 * Declares the two-page photo browser widget: the list of collections and the grid of one, drawn
 * from a PhotosBrowserController and a thumbnail cache, with accessors to the grid, list and
 * buttons.
 */
#pragma once
#include "media_library/LibraryBar.h"
#include "media_library/LibraryGridModel.h"
#include "media_library/LibraryGridView.h"
#include "media_library/PhotosBrowserController.h"
#include "media_library/ThumbnailCache.h"

#include <QListWidget>
#include <QStackedWidget>

// The browser's two pages: the list of collections and the grid of one.
// Draws the controller's state and hands clicks to it. GUI thread.
class PhotosBrowserWidget : public QWidget {
    Q_OBJECT
public:
    PhotosBrowserWidget(PhotosBrowserController& controller, ThumbnailCache& thumbnails, QWidget* parent = nullptr);

    void showList();
    void showGrid(const PhotosBrowserController::Collection& collection);
    // True while the grid page is the current page of the stack.
    bool gridShown() const { return m_pages.currentWidget() == &m_gridPage; }
    LibraryGridView& grid() { return m_grid; }
    QListWidget& list() { return m_list; }
    QPushButton* trashButton() const { return m_trash; }
    QPushButton* selectButton() const { return m_select; }

signals:
    void doneRequested();
    void recoveredVideosRequested();
    void showInFolderRequested(const QString& path);

private:
    void fillList();
    void updateGrid();
    void updateMarks();
    void confirmTrash();
    void gridMenu(const QPoint& at);

    // Held by reference: the controller must outlive the widget.
    PhotosBrowserController& m_controller;
    LibraryGridModel m_model;
    QStackedWidget m_pages;
    QWidget m_listPage;
    QWidget m_gridPage;
    LibraryBar m_listBar;
    QListWidget m_list;
    LibraryBar m_gridBar;
    LibraryGridView m_grid;
    LibraryBar m_toolbar;
    QPushButton* m_select = nullptr;
    QPushButton* m_trash = nullptr;
    // Set by showGrid and cleared by the next updateGrid.
    bool m_scrollToEnd = false;
};
