#pragma once
#include "scoreboard/View.h"

#include <QImage>

// How an image view fits its image into its bounds.
enum class ContentMode : int {
    ScaleToFill = 0,  // stretched to the bounds
    ScaleAspectFit = 1,  // whole image inside the bounds, aspect kept
    ScaleAspectFill = 2,  // bounds covered, aspect kept; overflow shows unless the view clips
    Center = 3,  // at its own size, centred
};

// Shows one image. The image's size in design units is its pixel size divided by its
// device pixel ratio, so a background drawn at a higher scale stays sharp when scaled up.
class ImageView : public View {
public:
    explicit ImageView(const QRectF& frame = {});

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    // Where the image lands in the view's bounds.
    QRectF imageRect() const;

protected:
    void paintContent(QPainter& painter) const override;

private:
    QImage m_image;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    // The image resampled for the last output size, so strong reductions don't alias.
    mutable QImage m_scaled;
    mutable QSize m_scaledSize;
};
