#pragma once
#include "editors/PositionController.h"

#include <QImage>
#include <QWidget>
#include <memory>

class CanvasPreview;
class LocationButtons;
class MarginRows;
class QLabel;

// The position editor: the board's picture on a small canvas where it will be recorded,
// six location buttons, and the margins. The picture can be dragged. Closing the window
// (Back) stores location and margins; Done stores them and completes the board editor.
class PositionWidget : public QWidget {
    Q_OBJECT
public:
    PositionWidget(std::unique_ptr<PositionController> controller, const QImage& board, QWidget* parent = nullptr);
    ~PositionWidget() override;

    PositionController& controller() { return *m_controller; }
    CanvasPreview* preview() const { return m_preview; }
    // The board as the board editor shows it now: its picture, its scale on the canvas
    // and its size there (see PositionController).
    void setBoard(const QImage& board, double scale, const QSizeF& size);

signals:
    void finished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();

    std::unique_ptr<PositionController> m_controller;
    QImage m_board;
    CanvasPreview* m_preview = nullptr;
    LocationButtons* m_locations = nullptr;
    MarginRows* m_margins = nullptr;
    QLabel* m_error = nullptr;
    bool m_saved = false;
};
