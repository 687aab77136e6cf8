/*
 * Puts a PositionController behind a preview canvas, location buttons and margin rows. Every
 * change from any of them goes to the controller and then through refresh, which redraws the board
 * at the controller's boardRect and rereads the buttons and fields. Back, Done, Escape and closing
 * the window all store the placement; m_saved keeps closeEvent from storing it again after a
 * button already did.
 */
#include "editors/PositionWidget.h"

#include "editors/CanvasPreview.h"
#include "editors/ErrorLabel.h"
#include "editors/LocationButtons.h"
#include "editors/MarginRows.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PositionWidget::PositionWidget(std::unique_ptr<PositionController> controller, const QImage& board, QWidget* parent)
    : QWidget(parent), m_controller(std::move(controller)), m_board(board) {
    setWindowTitle(tr("Location & Margins"));
    m_preview = new CanvasPreview;
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setCanvas(m_controller->canvas());
    // A fixed size: rows that show and hide must not move the canvas under a drag.
    m_preview->setFixedSize(m_preview->sizeHint());
    // A drag may change location and margins at once, so refresh updates the buttons and fields as
    // well as the picture.
    m_preview->setDragHandler([this](const QPointF& topLeft) {
        m_controller->dragBoardTo(topLeft);
        refresh();
    });
    m_locations = new LocationButtons;
    connect(m_locations, &LocationButtons::locationPicked, this, [this](ScoreboardLocation location) {
        m_controller->selectLocation(location);
        refresh();
    });
    m_margins = new MarginRows(MarginRows::accessTo(*m_controller), this);
    m_error = makeErrorLabel();
    connect(m_margins, &MarginRows::changed, this, [this] { refresh(); });
    // Accepted entries send empty text, which clears the label.
    connect(m_margins, &MarginRows::error, m_error, &QLabel::setText);

    auto* back = new QPushButton(tr("Back"));
    back->setObjectName(QStringLiteral("back"));
    auto* done = new QPushButton(tr("Done"));
    done->setObjectName(QStringLiteral("done"));
    connect(back, &QPushButton::clicked, this, [this] {
        m_controller->back();
        m_saved = true;
        emit finished();
    });
    connect(done, &QPushButton::clicked, this, [this] {
        // Set before done(), so if the done callback closes this window, closeEvent sees it saved
        // and does not store a second time.
        m_saved = true;
        m_controller->done();
        emit finished();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_error, 1);
    buttons->addWidget(back);
    buttons->addWidget(done);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_preview, 0, Qt::AlignHCenter);
    layout->addWidget(m_locations);
    layout->addWidget(m_margins->widget());
    layout->addStretch();
    layout->addLayout(buttons);
    refresh();
    resize(420, 520);
}

PositionWidget::~PositionWidget() = default;

void PositionWidget::setBoard(const QImage& board, double scale, const QSizeF& size) {
    m_board = board;
    // The controller takes the new scale before refresh, so the preview redraws at the new size
    // with location and margins unchanged.
    m_controller->setBoard(scale, size);
    refresh();
}

void PositionWidget::refresh() {
    m_preview->setPicture(m_board, m_controller->boardRect());
    m_locations->setLocation(m_controller->location());
    m_margins->refresh();
}

void PositionWidget::closeEvent(QCloseEvent* event) {
    // Leaving any other way is Back: the placement is kept.
    if (!m_saved) {
        m_controller->back();
        m_saved = true;
    }
    QWidget::closeEvent(event);
}

void PositionWidget::keyPressEvent(QKeyEvent* event) {
    // Escape is Back: the placement is kept, as on any other way out.
    if (event->key() == Qt::Key_Escape) {
        // Clicking the Back button runs its handler, so Escape both stores the placement and emits
        // finished, as Back does.
        findChild<QPushButton*>(QStringLiteral("back"))->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
