#pragma once
#include "media_library/LibraryBar.h"
#include "media_library/MoviePlayer.h"
#include "media_library/PhotoViewerController.h"

#include <QLabel>
#include <QSlider>
#include <memory>

class PictureView;

// The viewer: the photo, or the movie with play and a position slider, the
// edit menu and the trash. Draws the controller's state. GUI thread.
class PhotoViewerWidget : public QWidget {
    Q_OBJECT
public:
    explicit PhotoViewerWidget(PhotoViewerController& controller, Scheduler& scheduler = Scheduler::main(),
                               QWidget* parent = nullptr);
    ~PhotoViewerWidget() override;

    MoviePlayer* player() { return m_player.get(); }
    QSlider& slider() { return m_slider; }
    QPushButton* playButton() const { return m_play; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* trashButton() const { return m_trash; }

signals:
    void backRequested();

private:
    void load();
    void showEditMenu();
    void confirmTrash();
    void updatePosition(double seconds);

    PhotoViewerController& m_controller;
    Scheduler& m_scheduler;
    LibraryBar m_bar;
    PictureView* m_picture;
    LibraryBar m_toolbar;
    QSlider m_slider{Qt::Horizontal};
    QLabel m_time;
    QPushButton* m_edit = nullptr;
    QPushButton* m_play = nullptr;
    QPushButton* m_trash = nullptr;
    std::unique_ptr<MoviePlayer> m_player;
};
