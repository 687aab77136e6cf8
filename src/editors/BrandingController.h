#pragma once
#include "platform/Result.h"
#include "editors/PositionController.h"
#include "scoreboard/BrandSettings.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <optional>

// The branding editor without widgets: one branding record and its picture, edited on a
// copy. Closing (Done or leaving) hands the record, the picture and whether the picture
// was replaced back to the board editor, which stores them at its Done; a new picture
// alone counts as a change. While open, what the user left alone follows the record as
// the board editor holds it (follow).
class BrandingController {
public:
    // Done tapped, the edited record, the picture, the picture was replaced.
    using Complete = std::function<void(bool done, const BrandSettings&, const QImage&, bool imageChanged)>;

    static constexpr int kMinSize = 10;
    static constexpr int kPhotoSide = 1200;

    BrandingController(const BrandSettings& record, const QImage& image, const QSize& canvas, Complete complete);

    const BrandSettings& record() const { return m_record; }
    const QImage& image() const { return m_image; }
    bool imageChanged() const { return m_imageChanged; }
    const QSize& canvas() const { return m_canvas; }

    ScoreboardLocation location() const { return m_record.location(); }
    void selectLocation(ScoreboardLocation location);
    bool marginShown(MarginSide side) const;
    double margin(MarginSide side) const { return m_margins[static_cast<size_t>(side)]; }
    QString marginText(MarginSide side) const { return QString::number(margin(side), 'g', 10); }
    // Whole or decimal pixels from 0 to the canvas side; anything else is refused.
    Result<> typeMargin(MarginSide side, const QString& text);

    // The edge of the square the picture fits into, 10 to the canvas width.
    int sizeMaximum() const { return m_canvas.width(); }
    int squareSize() const { return m_squareSize; }
    Result<> typeSize(const QString& text);
    void setSize(int size);
    // Percent, 0 to 100.
    int opacityPercent() const { return m_opacityPercent; }
    Result<> typeOpacity(const QString& text);
    void setOpacityPercent(int percent);

    bool fullScreen() const { return m_record.imageIsFullScreen(); }
    void setFullScreen(bool on);
    bool showOnPause() const { return m_record.showOnPause(); }
    void setShowOnPause(bool on) { m_record.setShowOnPause(on); }
    // The record's own switch, never what a pause shows for a while.
    bool isShown() const { return m_record.isShown(); }
    void setShown(bool on) { m_record.setIsShown(on); }

    // The board editor now holds `held`: every value the user has not changed here
    // shows it; what the user changed stays.
    void follow(const BrandSettings& held);
    bool closed() const { return m_closed; }

    // A picture file the user chose, decoded upright. As a photo it is scaled to cover a
    // square of 1200 pixels (or of its own width when narrower); as a document it keeps
    // its size. A file that is no picture or too large changes nothing and the message
    // is returned.
    Result<> chooseImageFile(const QString& path, bool asPhoto = true);
    // The same from a decoded upright picture.
    void chooseImage(const QImage& upright, bool asPhoto = true);

    // The picture's rectangle on the canvas, where the recording will show it.
    QRectF imageRectOnCanvas() const;

    void done();
    void leave();

private:
    void save();
    void refreshFrame();

    BrandSettings m_record;
    BrandSettings m_loaded;  // as the board editor held it when this editor last looked
    QImage m_image;
    QSize m_canvas;
    Complete m_complete;
    std::array<double, 4> m_margins{};  // top, left, right, bottom
    int m_squareSize = 200;
    int m_opacityPercent = 85;
    bool m_imageChanged = false;
    bool m_closed = false;
};
