#pragma once
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <optional>

class View;

// Paints a board's view tree into its overlay picture: premultiplied ARGB at the output
// resolution, transparent where nothing is drawn. The root's bounds are the canvas in
// design units and `scale` is output pixels per unit, so a 1080-wide canvas rendered at
// scale 2 fills a 4K frame with text drawn at 4K, not stretched.
class BoardRenderer {
public:
    static QSize outputSize(const QSizeF& canvas, double scale);
    static QImage render(const View& root, double scale);
    // Clears `target` and paints into it; reuses its memory when the size is right.
    static void renderInto(QImage& target, const View& root, double scale);
    // Renders only when something visible changed since the last render, and lowers the
    // tree's flag; nothing otherwise.
    static std::optional<QImage> renderIfNeeded(View& root, double scale);
};
