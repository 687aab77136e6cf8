#pragma once
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <memory>
#include <vector>

class QPainter;

// A node of a board's view tree. Geometry is in design units: a view has a size (its
// bounds, origin at its top left), a centre in its superview's coordinates and a transform
// applied about that centre, so a label can be scaled up as a whole and still lay its text
// out at its own size. `frame` is the transformed bounds as seen by the superview.
//
// Every change that can alter the picture raises the root's "needs render" flag; changes
// under a hidden view don't, since they can't be seen until the view is shown again.
// Main thread only.
class View {
public:
    explicit View(const QRectF& frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Setting a frame keeps the transform: the centre moves to the frame's centre and the
    // bounds take the frame's size undone by the transform's scale.
    QRectF frame() const;
    void setFrame(const QRectF& frame);
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_size); }
    void setBoundsSize(const QSizeF& size);
    QPointF center() const { return m_center; }
    void setCenter(const QPointF& center);
    const QTransform& transform() const { return m_transform; }
    void setTransform(const QTransform& transform);
    // Maps the view's own coordinates into its superview's.
    QTransform geometryTransform() const;

    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);  // clamped to 0...1
    const QColor& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);

    // Subviews are painted in order, the last one in front. Adding a view that already has
    // a superview moves it.
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, size_t index);
    void removeFromSuperview();
    View* superview() const { return m_superview; }

    // The flag lives on the root of the tree; asking any view asks its root.
    bool needsRender() const;
    void setNeedsRender();
    void clearNeedsRender();

    // Paints this view and its visible subviews; the painter is in the superview's
    // coordinates. A hidden view paints nothing.
    void paint(QPainter& painter) const;

protected:
    // The view's own content over its background and under its subviews, in its bounds.
    virtual void paintContent(QPainter&) const {}
    // For subclasses whose content depends on a property they own.
    void contentChanged() { invalidate(false); }

private:
    void invalidate(bool visibilityChanged);
    View* root();
    const View* root() const;
    void paintSelf(QPainter& painter) const;
    void detach(View* child);

    QSizeF m_size;
    QPointF m_center;
    QTransform m_transform;
    bool m_hidden = false;
    double m_alpha = 1.0;
    QColor m_backgroundColor = Qt::transparent;
    double m_cornerRadius = 0.0;
    bool m_clipsToBounds = false;
    std::vector<std::shared_ptr<View>> m_subviews;
    View* m_superview = nullptr;
    bool m_needsRender = true;
};
