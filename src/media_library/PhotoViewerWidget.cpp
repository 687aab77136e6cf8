/*
 * Shows one library item from a PhotoViewerController: a photo fitted on black, or a movie played
 * by a MoviePlayer with a play button, a position slider and a time label, under a bar with Back
 * and Edit and over a toolbar with the trash button. The constructor builds the layout, wires the
 * buttons and connects the controller's changed signal to load, which redraws everything from the
 * controller's state. A MoviePlayer exists only while a movie is shown; showing a photo destroys
 * it. The edit menu and the delete question note the shown item's identifier when they open, so a
 * later answer is about that item.
 */
#include "media_library/PhotoViewerWidget.h"

#include "media_library/LibraryTexts.h"
#include "platform/EscapeButton.h"

#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

// Draws one picture fitted into its bounds on black, or why there is none.
class PictureView : public QWidget {
public:
    using QWidget::QWidget;
    // Clearing the message matters only for the next image-less draw; paintEvent looks at the
    // image alone to choose what to draw.
    void setImage(const QImage& image) {
        m_image = image;
        m_message.clear();
        update();
    }
    void setMessage(const QString& message) {
        // An empty image sends paintEvent to its text branch; an empty message leaves the view
        // plain black.
        m_image = {};
        m_message = message;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (m_image.isNull()) {
            painter.setPen(Qt::white);
            // The text keeps a 24-pixel margin on each side and wraps inside it.
            painter.drawText(rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap, m_message);
            return;
        }
        // The largest size of the image's shape that fits the widget: a 4000x3000 image in an
        // 800x400 view gives 533x400, placed at x = (800 - 533) / 2 = 133, y = 0.
        const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        // The image is drawn at a size other than its own, so smooth filtering is asked for.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
    QString m_message;
};

PhotoViewerWidget::PhotoViewerWidget(PhotoViewerController& controller, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_scheduler(scheduler), m_picture(new PictureView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Back pauses any movie before asking to leave; the player object itself is kept until load
    // drops it.
    QPushButton* back = m_bar.addButton(tr("‹ Back"), true);
    connect(back, &QPushButton::clicked, this, [this] {
        if (m_player) m_player->pause();
        emit backRequested();
    });
    EscapeButton::attach(*this, *back);
    // Enabled or not is decided by load, from whether the controller has edit entries.
    m_edit = m_bar.addButton(tr("Edit"), false);
    connect(m_edit, &QPushButton::clicked, this, &PhotoViewerWidget::showEditMenu);
    layout->addWidget(&m_bar);
    layout->addWidget(m_picture, 1);

    m_play = m_toolbar.addButton(tr("Play"), true);
    // Does nothing for a photo, which has no player; the label follows isPlaying as read after the
    // toggle.
    connect(m_play, &QPushButton::clicked, this, [this] {
        if (!m_player) return;
        if (m_player->isPlaying()) m_player->pause();
        else m_player->play();
        m_play->setText(m_player->isPlaying() ? tr("Pause") : tr("Play"));
    });
    m_trash = m_toolbar.addButton(tr("Delete"), false);
    connect(m_trash, &QPushButton::clicked, this, &PhotoViewerWidget::confirmTrash);
    // The row holding the slider and the time label; load hides it for photos through the slider's
    // parent, so the slider must stay in this row.
    auto* player = new QWidget(this);
    auto* row = new QHBoxLayout(player);
    row->setContentsMargins(12, 2, 12, 2);
    // An empty range until a movie opens; load then sets it to the duration in milliseconds.
    m_slider.setRange(0, 0);
    m_time.setStyleSheet("color: white;");
    m_time.setTextFormat(Qt::PlainText);  // also a movie's error, which names its file
    row->addWidget(&m_slider, 1);
    row->addWidget(&m_time);
    player->setStyleSheet("background: #1c1c1e;");
    layout->addWidget(player);
    layout->addWidget(&m_toolbar);
    // sliderMoved fires only while the user drags; the value is milliseconds, so 2500 seeks to 2.5
    // seconds.
    connect(&m_slider, &QSlider::sliderMoved, this, [this](int value) {
        if (m_player) m_player->seek(value / 1000.0);
    });
    // Every change of the controller's state redraws the whole viewer.
    connect(&m_controller, &PhotoViewerController::changed, this, &PhotoViewerWidget::load);
    connect(&m_controller, &PhotoViewerController::failed, this, [this](const QString& title, const QString& message) {
        // Opened with open(), so it does not block this call, and deleted when closed.
        auto* box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::Ok, this);
        box->setTextFormat(Qt::PlainText);  // names and paths are shown as written
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    load();
}

PhotoViewerWidget::~PhotoViewerWidget() = default;

void PhotoViewerWidget::load() {
    m_bar.setTitle(m_controller.title(), m_controller.asset().favorite ? tr("♥ Favorite") : QString());
    // Edit is enabled only when the controller offers at least one edit entry.
    m_edit->setEnabled(!m_controller.editMenu().empty());
    m_trash->setText(m_controller.trashTitle());
    m_trash->setEnabled(m_controller.trashEnabled());
    const bool video = m_controller.isVideo();
    m_play->setVisible(video);
    m_slider.parentWidget()->setVisible(video);
    if (!video) {
        // Destroying the player also ends its connections to this widget.
        m_player.reset();
        // Read for the whole screen, so that resizing the window needs no new read.
        const QScreen* shown = screen();
        // The screen's size in device pixels: a 1440x900 screen at ratio 2.0 asks for 2880x1800;
        // with no screen known, 1920x1080.
        const QSize pixels = shown ? (QSizeF(shown->size()) * shown->devicePixelRatio()).toSize() : QSize(1920, 1080);
        Result<QImage> photo = m_controller.staticImage(pixels);
        if (photo) m_picture->setImage(photo.value());
        else m_picture->setMessage(photo.errorText());
        return;
    }
    if (m_player) return;  // the movie plays on
    m_player = std::make_unique<MoviePlayer>(m_scheduler);
    // Each decoded frame replaces the view's image, so a movie is drawn by the same PictureView as
    // a photo.
    connect(m_player.get(), &MoviePlayer::frameChanged, this, [this] { m_picture->setImage(m_player->frame()); });
    connect(m_player.get(), &MoviePlayer::positionChanged, this, &PhotoViewerWidget::updatePosition);
    connect(m_player.get(), &MoviePlayer::finished, this, [this] { m_play->setText(tr("Play")); });
    // On a failed open the play button is disabled and the error stands in the time label, which
    // was set to plain text for this.
    if (const Result<> opened = m_player->open(m_controller.filePath()); !opened) {
        m_play->setEnabled(false);
        m_time.setText(opened.errorText());
        return;
    }
    // Seconds to milliseconds, the slider's unit: a 65.4-second movie gives a range of 0 to 65400.
    m_slider.setRange(0, static_cast<int>(m_player->duration() * 1000));
    // Shows position zero and the total before the first positionChanged arrives.
    updatePosition(0);
}

void PhotoViewerWidget::updatePosition(double seconds) {
    // While the user holds the slider, playback does not move it, so the thumb stays under the
    // pointer.
    if (!m_slider.isSliderDown()) m_slider.setValue(static_cast<int>(seconds * 1000));
    // Both parts are trimmed of the surrounding space durationText may give, then joined as
    // position " / " total; with no player the total reads as zero.
    m_time.setText(LibraryTexts::durationText(seconds).trimmed() + " / " +
                   LibraryTexts::durationText(m_player ? m_player->duration() : 0).trimmed());
}

void PhotoViewerWidget::showEditMenu() {
    // A new menu for each click, deleted when it closes; each entry performs the action captured
    // when the menu was built.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const PhotoViewerController::MenuItem& item : m_controller.editMenu())
        menu->addAction(item.title, this, [this, action = item.action] { m_controller.perform(action); });
    menu->addSeparator();
    // Cancel has no slot: choosing it only closes the menu.
    menu->addAction(tr("Cancel"));
    // The menu is about the item shown: an edit or revert that ends while it
    // is open shows another, and the menu goes rather than act on that one.
    connect(&m_controller, &PhotoViewerController::changed, menu,
            [this, menu, shown = m_controller.asset().identifier] {
                if (m_controller.asset().identifier != shown) menu->close();
            });
    // Opens just below the Edit button.
    menu->popup(m_edit->mapToGlobal(QPoint(0, m_edit->height())));
}

void PhotoViewerWidget::confirmTrash() {
    // Does nothing when the controller says trash is not allowed; without a needed confirmation
    // the item goes at once.
    if (!m_controller.trashEnabled()) return;
    if (!m_controller.trashNeedsConfirmation()) {
        m_controller.handleTrashButtonItem();
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Question, tr("Delete"), m_controller.trashConfirmationText(),
                                QMessageBox::Cancel, this);
    box->setTextFormat(Qt::PlainText);
    QPushButton* remove = box->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The answer is about the item asked about, whatever the viewer shows by then.
    const QString asked = m_controller.asset().identifier;
    // Only the Delete button trashes; Cancel or closing the box does nothing.
    connect(box, &QMessageBox::buttonClicked, this, [this, remove, asked](QAbstractButton* button) {
        if (button == remove) m_controller.trashItem(asked);
    });
    box->open();
}
