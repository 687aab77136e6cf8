/*
 * Implements a retained tree of views: each view keeps its size, centre, transform, visibility,
 * alpha, background, corner radius and clipping, owns its subviews through shared pointers and
 * points back to its superview with a raw pointer. Each setter returns early when nothing changes
 * and otherwise calls invalidate, which climbs the superview chain and raises the root's render
 * flag unless a hidden view on the way hides the change. Painting recurses: paint applies the
 * geometry and opacity, paintSelf fills the background, sets the clip, draws content and then the
 * subviews in order.
 */
#include "scoreboard/View.h"

#include "scoreboard/PaintLayer.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

View::View(const QRectF& frame) : m_size(frame.size()), m_center(frame.center()) {}

View::~View() {
    // Subviews can outlive this view through other shared pointers, so their back pointers are
    // cleared and root() or invalidate never climb into a destroyed view.
    for (const auto& child : m_subviews) child->m_superview = nullptr;
}

QTransform View::geometryTransform() const {
    // Qt applies the leftmost factor first: the bounds are shifted so their centre sits at the
    // origin, transformed about it, then moved to the centre. With size 100 x 40, centre (200, 50)
    // and no transform, the top left (0, 0) goes to (-50, -20) and then to (150, 30).
    return QTransform::fromTranslate(-m_size.width() / 2, -m_size.height() / 2) * m_transform *
           QTransform::fromTranslate(m_center.x(), m_center.y());
}

// With a rotation mapRect returns the bounding box of the turned bounds, not the bounds
// themselves.
QRectF View::frame() const { return geometryTransform().mapRect(bounds()); }

void View::setFrame(const QRectF& frame) {
    // Undo the transform's scale on the size; boards only scale and move their views.
    const double sx = std::hypot(m_transform.m11(), m_transform.m12());
    // Each scale is the length of a transformed unit axis, e.g. a transform scaling by 2 turns a
    // frame width of 200 into a bounds width of 100.
    const double sy = std::hypot(m_transform.m21(), m_transform.m22());
    // A zero scale takes the frame size unchanged instead of dividing by zero.
    const QSizeF size(sx > 0 ? frame.width() / sx : frame.width(), sy > 0 ? frame.height() / sy : frame.height());
    if (size == m_size && frame.center() == m_center) return;
    m_size = size;
    m_center = frame.center();
    invalidate(false);
}

void View::setBoundsSize(const QSizeF& size) {
    if (size == m_size) return;
    m_size = size;
    invalidate(false);
}

void View::setCenter(const QPointF& center) {
    if (center == m_center) return;
    m_center = center;
    invalidate(false);
}

void View::setTransform(const QTransform& transform) {
    if (transform == m_transform) return;
    m_transform = transform;
    invalidate(false);
}

void View::setHidden(bool hidden) {
    if (hidden == m_hidden) return;
    m_hidden = hidden;
    // Passing true makes invalidate skip this view's own hidden flag, so hiding a visible view
    // also redraws.
    invalidate(true);
}

void View::setAlpha(double alpha) {
    // A non-finite value becomes fully opaque and others are clamped, e.g. 1.5 becomes 1 and -0.2
    // becomes 0.
    alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    if (alpha == m_alpha) return;
    m_alpha = alpha;
    invalidate(false);
}

void View::setBackgroundColor(const QColor& color) {
    if (color == m_backgroundColor) return;
    m_backgroundColor = color;
    invalidate(false);
}

void View::setCornerRadius(double radius) {
    // Negative and non-finite radii both become 0, which means square corners.
    radius = std::isfinite(radius) ? std::max(radius, 0.0) : 0.0;
    if (radius == m_cornerRadius) return;
    m_cornerRadius = radius;
    invalidate(false);
}

void View::setClipsToBounds(bool clips) {
    if (clips == m_clipsToBounds) return;
    m_clipsToBounds = clips;
    invalidate(false);
}

void View::addSubview(std::shared_ptr<View> view) { insertSubview(std::move(view), m_subviews.size()); }

void View::insertSubview(std::shared_ptr<View> view, size_t index) {
    // A null view or the view itself is ignored without any message.
    if (!view || view.get() == this) return;
    // A view can't become a descendant of itself.
    for (const View* v = this; v; v = v->m_superview)
        if (v == view.get()) return;
    // The caller's shared pointer keeps the view alive while its old superview drops its entry.
    if (view->m_superview) view->m_superview->detach(view.get());
    View* added = view.get();
    added->m_superview = this;
    // An index past the end is clamped, so the view is appended.
    m_subviews.insert(m_subviews.begin() + static_cast<ptrdiff_t>(std::min(index, m_subviews.size())),
                      std::move(view));
    // The subview's own hidden state decides whether the picture changed.
    added->invalidate(false);
}

void View::removeFromSuperview() {
    View* parent = m_superview;
    if (!parent) return;
    // The parent is invalidated before detaching, because afterwards this view no longer reaches
    // the root; removing a hidden view changes nothing visible.
    if (!m_hidden) parent->invalidate(false);
    // This is the last statement, so no member is touched after the view may be gone.
    parent->detach(this);  // may destroy this view
}

void View::detach(View* child) {
    // Children are found by pointer identity with a linear search.
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [child](const auto& v) { return v.get() == child; });
    if (it == m_subviews.end()) return;
    (*it)->m_superview = nullptr;
    m_subviews.erase(it);
}

View* View::root() {
    View* v = this;
    while (v->m_superview) v = v->m_superview;
    return v;
}

const View* View::root() const {
    const View* v = this;
    while (v->m_superview) v = v->m_superview;
    return v;
}

// The flag and its setters all go to the root, so every view of one tree shares a single flag.
bool View::needsRender() const { return root()->m_needsRender; }
void View::setNeedsRender() { root()->m_needsRender = true; }
void View::clearNeedsRender() { root()->m_needsRender = false; }

void View::invalidate(bool visibilityChanged) {
    // A change inside a hidden view can't be seen; showing the view raises the flag then.
    for (const View* v = this; v; v = v->m_superview) {
        const bool ownVisibility = visibilityChanged && v == this;
        // Only the changed view's own hidden flag is excused, and only for a visibility change;
        // e.g. a hidden parent showing itself still raises the flag, while a child changing under
        // it does not.
        if (v->m_hidden && !ownVisibility) return;
    }
    root()->m_needsRender = true;
}

void View::paint(QPainter& painter) const {
    // A fully transparent view returns before saving the painter, so it and its subviews draw
    // nothing.
    if (m_hidden || m_alpha <= 0.0) return;
    painter.save();
    // Combining with the current transform nests this view's coordinates inside its superview's.
    painter.setWorldTransform(geometryTransform(), true);
    const bool hasVisibleSubviews = std::any_of(m_subviews.begin(), m_subviews.end(), [](const auto& v) {
        return !v->isHidden();
    });
    // An offscreen layer is used only for partial alpha with visible subviews; otherwise
    // multiplying the opacity gives the same picture at less cost.
    if (m_alpha < 1.0 && hasVisibleSubviews) {
        // Fade the view and its subviews as one picture, so overlapping parts don't show
        // through each other.
        PaintLayer layer(painter, m_clipsToBounds ? bounds() : PaintLayer::wholeDevice(painter));
        // An empty layer skips painting the view altogether.
        if (!layer.isEmpty()) {
            paintSelf(layer.painter());
            layer.composite(m_alpha);
        }
    } else {
        // Multiplying lets nested alphas compound, e.g. 0.5 inside 0.5 paints at 0.25.
        painter.setOpacity(painter.opacity() * m_alpha);
        paintSelf(painter);
    }
    // Restoring undoes the transform, opacity and clip, so siblings painted next are unaffected.
    painter.restore();
}

void View::paintSelf(QPainter& painter) const {
    const QRectF rect = bounds();
    QPainterPath rounded;
    // The rounded path is built once and serves both the background fill and the clip.
    if (m_cornerRadius > 0) rounded.addRoundedRect(rect, m_cornerRadius, m_cornerRadius);
    // A fully transparent background is not filled at all.
    if (m_backgroundColor.alpha() > 0) {
        if (m_cornerRadius > 0)
            painter.fillPath(rounded, m_backgroundColor);
        else
            painter.fillRect(rect, m_backgroundColor);
    }
    // The clip is set after the background and before content and subviews; IntersectClip narrows
    // any clip an ancestor already set.
    if (m_clipsToBounds) {
        if (m_cornerRadius > 0)
            painter.setClipPath(rounded, Qt::IntersectClip);
        else
            painter.setClipRect(rect, Qt::IntersectClip);
    }
    paintContent(painter);
    // Subviews follow the content in vector order, so later ones paint on top, each in this view's
    // coordinates.
    for (const auto& child : m_subviews) child->paint(painter);
}
