/*
 * Lays out the branding editor's widgets around a BrandingController that it owns. Each control
 * forwards its change to the controller and then, where other controls depend on it, calls
 * refresh. refresh redraws every control from the controller's state. Typed fields and file
 * choices put the controller's refusal, if any, into the error label. Done ends the controller
 * with done, closing the window ends it with leave, and both emit finished.
 */
#include "editors/BrandingWidget.h"
#include "editors/RefusalText.h"

#include "editors/CanvasPreview.h"
#include "editors/ErrorLabel.h"
#include "editors/LocationButtons.h"
#include "editors/MarginRows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

BrandingWidget::BrandingWidget(std::unique_ptr<BrandingController> controller, ImageFileChooser chooser,
                               QWidget* parent)
    : QWidget(parent), m_controller(std::move(controller)), m_chooser(std::move(chooser)) {
    setWindowTitle(tr("Branding"));
    BrandingController& c = *m_controller;
    m_preview = new CanvasPreview;
    m_preview->setObjectName(QStringLiteral("preview"));
    // setCanvas ignores an empty size, so a zero canvas leaves the preview at its default.
    m_preview->setCanvas(QSizeF(c.canvas()));
    // A fixed size: rows that show and hide must not move the canvas under a drag.
    m_preview->setFixedSize(m_preview->sizeHint());
    m_selected = new QLabel;
    m_selected->setObjectName(QStringLiteral("selectedImage"));
    m_selected->setFixedSize(64, 64);
    m_selected->setAlignment(Qt::AlignCenter);
    m_selected->setStyleSheet(QStringLiteral("border: 1px solid #888"));

    auto* choose = new QPushButton(tr("Select Image..."));
    choose->setObjectName(QStringLiteral("chooseImage"));
    // The menu is parented to the button, which owns it. Cancel has no connection and only
    // dismisses the menu.
    auto* menu = new QMenu(choose);
    menu->setTitle(tr("Select Image From:"));
    QAction* photos = menu->addAction(tr("Photos Library"));
    photos->setObjectName(QStringLiteral("photos"));
    QAction* documents = menu->addAction(tr("Document Browser"));
    documents->setObjectName(QStringLiteral("documents"));
    menu->addSeparator();
    menu->addAction(tr("Cancel"));
    // Photos opens the pictures folder and crops the file as a photo. Documents opens the
    // documents folder and keeps the picture's size.
    connect(photos, &QAction::triggered, this, [this] { chooseImage(true); });
    connect(documents, &QAction::triggered, this, [this] { chooseImage(false); });
    choose->setMenu(menu);

    m_locations = new LocationButtons;
    connect(m_locations, &LocationButtons::locationPicked, this, [this](ScoreboardLocation location) {
        m_controller->selectLocation(location);
        refresh();
    });
    // The margin rows edit the controller directly. Their errors go straight to the label, and
    // their changes redraw the preview.
    m_margins = new MarginRows(MarginRows::accessTo(*m_controller), this);
    m_error = makeErrorLabel();
    m_error->setWordWrap(true);
    connect(m_margins, &MarginRows::changed, this, [this] { refresh(); });
    connect(m_margins, &MarginRows::error, m_error, &QLabel::setText);

    m_sizeSlider = new QSlider(Qt::Horizontal);
    m_sizeSlider->setObjectName(QStringLiteral("sizeSlider"));
    // This matches setSize's clamp, so the slider never offers a value the controller would
    // change. A 1920-wide canvas gives 10 to 1920.
    m_sizeSlider->setRange(BrandingController::kMinSize, std::max(BrandingController::kMinSize, c.sizeMaximum()));
    m_sizeField = new QLineEdit;
    m_sizeField->setObjectName(QStringLiteral("size"));
    m_sizeField->setMaximumWidth(64);
    m_opacitySlider = new QSlider(Qt::Horizontal);
    m_opacitySlider->setObjectName(QStringLiteral("opacitySlider"));
    m_opacitySlider->setRange(0, 100);
    m_opacityField = new QLineEdit;
    m_opacityField->setObjectName(QStringLiteral("opacity"));
    m_opacityField->setMaximumWidth(64);
    // refresh blocks this slider's signals while setting it back, so the write-back does not loop
    // into this handler.
    connect(m_sizeSlider, &QSlider::valueChanged, this, [this](int v) {
        m_controller->setSize(v);
        refresh();
    });
    connect(m_opacitySlider, &QSlider::valueChanged, this, [this](int v) {
        m_controller->setOpacityPercent(v);
        refresh();
    });
    // Each finished edit replaces the label's text with the result of the latest attempt.
    connect(m_sizeField, &QLineEdit::editingFinished, this, [this] {
        m_error->setText(refusalText(m_controller->typeSize(m_sizeField->text())));
        refresh();
    });
    connect(m_opacityField, &QLineEdit::editingFinished, this, [this] {
        m_error->setText(refusalText(m_controller->typeOpacity(m_opacityField->text())));
        refresh();
    });

    m_fullScreen = new QCheckBox(tr("Full Screen"));
    m_fullScreen->setObjectName(QStringLiteral("fullScreen"));
    m_shown = new QCheckBox(tr("Show Branding"));
    m_shown->setObjectName(QStringLiteral("shown"));
    m_onPause = new QCheckBox(tr("Show on Pause"));
    m_onPause->setObjectName(QStringLiteral("onPause"));
    // Full screen disables the location and size controls, so it needs a refresh. The two switches
    // below change nothing else that is shown.
    connect(m_fullScreen, &QCheckBox::toggled, this, [this](bool on) {
        m_controller->setFullScreen(on);
        refresh();
    });
    connect(m_shown, &QCheckBox::toggled, this, [this](bool on) { m_controller->setShown(on); });
    connect(m_onPause, &QCheckBox::toggled, this, [this](bool on) { m_controller->setShowOnPause(on); });

    auto* done = new QPushButton(tr("Done"));
    done->setObjectName(QStringLiteral("done"));
    // The controller is closed after done, so a later leave from closing the window returns at
    // once.
    connect(done, &QPushButton::clicked, this, [this] {
        m_controller->done();
        emit finished();
    });

    auto* top = new QHBoxLayout;
    top->addWidget(m_selected);
    top->addWidget(choose);
    top->addStretch();
    auto* sliders = new QGridLayout;
    sliders->addWidget(new QLabel(tr("Size")), 0, 0);
    sliders->addWidget(m_sizeSlider, 0, 1);
    sliders->addWidget(m_sizeField, 0, 2);
    sliders->addWidget(new QLabel(tr("Opacity %")), 1, 0);
    sliders->addWidget(m_opacitySlider, 1, 1);
    sliders->addWidget(m_opacityField, 1, 2);
    auto* switches = new QHBoxLayout;
    switches->addWidget(m_shown);
    switches->addWidget(m_onPause);
    switches->addWidget(m_fullScreen);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_error, 1);
    bottom->addWidget(done);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_preview, 0, Qt::AlignHCenter);
    layout->addLayout(top);
    layout->addWidget(m_locations);
    layout->addWidget(m_margins->widget());
    layout->addLayout(sliders);
    layout->addLayout(switches);
    layout->addStretch();
    layout->addLayout(bottom);
    // Fills every control from the controller before the window first shows.
    refresh();
    resize(440, 640);
}

BrandingWidget::~BrandingWidget() = default;

void BrandingWidget::chooseImage(bool fromPhotos) {
    // Without a chooser the button does nothing.
    if (!m_chooser) return;
    const QString path =
        m_chooser(this, fromPhotos ? ImageFileChoosers::picturesDir() : ImageFileChoosers::documentsDir());
    // An empty path means the user cancelled, and nothing changes.
    if (path.isEmpty()) return;
    m_error->setText(refusalText(m_controller->chooseImageFile(path, fromPhotos)));
    refresh();
}

void BrandingWidget::follow(const BrandSettings& held) {
    m_controller->follow(held);
    refresh();
}

void BrandingWidget::refresh() {
    BrandingController& c = *m_controller;
    const double opacity = c.opacityPercent() / 100.0;
    // The rectangle is computed on a copy of the controller, so the preview shows unsaved size,
    // margin and opacity changes.
    m_preview->setPicture(c.image(), c.imageRectOnCanvas(), opacity);
    // With no picture the thumbnail keeps whatever it showed before.
    if (!c.image().isNull())
        m_selected->setPixmap(
            QPixmap::fromImage(c.image().scaled(m_selected->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_locations->setLocation(c.location());
    m_locations->setEnabled(!c.fullScreen());
    m_margins->refresh();
    // Blocking the signals keeps setValue and setChecked from running the handlers above, which
    // would write the values back into the controller.
    const QSignalBlocker b1(m_sizeSlider), b2(m_opacitySlider), b3(m_fullScreen), b4(m_shown), b5(m_onPause);
    m_sizeSlider->setValue(c.squareSize());
    m_opacitySlider->setValue(c.opacityPercent());
    // A field with focus is left alone, so a redraw never replaces text the user is typing.
    if (!m_sizeField->hasFocus()) m_sizeField->setText(QString::number(c.squareSize()));
    if (!m_opacityField->hasFocus()) m_opacityField->setText(QString::number(c.opacityPercent()));
    m_sizeSlider->setEnabled(!c.fullScreen());
    m_sizeField->setEnabled(!c.fullScreen());
    m_fullScreen->setChecked(c.fullScreen());
    m_shown->setChecked(c.isShown());
    m_onPause->setChecked(c.showOnPause());
}

void BrandingWidget::closeEvent(QCloseEvent* event) {
    // Closing without Done still hands the saved record back, with done set to false.
    m_controller->leave();
    emit finished();
    QWidget::closeEvent(event);
}

void BrandingWidget::keyPressEvent(QKeyEvent* event) {
    // Escape leaves: the record goes back without Done.
    if (event->key() == Qt::Key_Escape) {
        // Goes through close so Escape takes the same leave path as the window's close button.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
