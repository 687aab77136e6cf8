/*
 * Declares the recovered videos screen, which owns its model, bars and grid by value and holds the
 * controller and thumbnail cache only through its constructor's references. The accessors give
 * outside code the grid, the buttons and the title text.
 */
#pragma once
#include "media_library/LibraryBar.h"
#include "media_library/LibraryGridModel.h"
#include "media_library/LibraryGridView.h"
#include "media_library/RecoveredVideosController.h"

// The "Recovered Videos" screen: draws the controller's state and hands
// clicks to it. GUI thread.
class RecoveredVideosWidget : public QWidget {
    Q_OBJECT
public:
    RecoveredVideosWidget(RecoveredVideosController& controller, ThumbnailCache& thumbnails, QWidget* parent = nullptr);

    LibraryGridView& grid() { return m_grid; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* trashButton() const { return m_trash; }
    QPushButton* selectButton() const { return m_select; }
    QString titleText() const { return m_bar.titleText(); }

signals:
    void doneRequested();
    void photosLibraryRequested();
    void showInFolderRequested(const QString& path);

private:
    void update();
    void confirmCopy();
    void confirmDelete();

    RecoveredVideosController& m_controller;
    // Declared before m_grid, so it is destroyed after the grid that shows it; members are
    // destroyed in reverse order.
    LibraryGridModel m_model;
    LibraryBar m_bar;
    LibraryGridView m_grid;
    LibraryBar m_toolbar;
    // These stay null until the constructor adds the buttons to the bars.
    QPushButton* m_select = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_library = nullptr;
    QPushButton* m_trash = nullptr;
    // update() compares this with the controller's list to choose between rebuilding the model and
    // repainting marks.
    QStringList m_shown;  // the movies the grid was last filled with
};
