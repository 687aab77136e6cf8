/*
 * Keeps a widget placed against its parent by attaching an EdgePins helper as the widget's child.
 * The helper filters the parent's resize events and recomputes the widget's geometry each time.
 * pin deletes any existing helper before it creates a new one, while the fixed-size call only sets
 * a size and attaches no helper.
 */
#include "app/ViewConstraints.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <cmath>
#include <optional>

namespace {

// Child of the pinned widget, watching its parent: goes with the widget.
class EdgePins final : public QObject {
public:
    EdgePins(QWidget* view, double leading, double top, std::optional<double> trailing,
             std::optional<double> bottom)
        : QObject(view), m_view(view), m_leading(leading), m_top(top), m_trailing(trailing), m_bottom(bottom) {
        setObjectName(QStringLiteral("EdgePins"));
        // The event filter goes on the parent, because its resizes move the widget. pin has
        // already checked that a parent exists.
        view->parentWidget()->installEventFilter(this);
        apply();
    }

    void apply() {
        // The QPointer goes null if the widget is destroyed, and a widget that has lost its parent
        // is left where it is.
        QWidget* parent = m_view ? m_view->parentWidget() : nullptr;
        if (!parent) return;
        const int left = int(std::lround(m_leading));
        const int top = int(std::lround(m_top));
        // For example, a parent 400 wide with leading 10 and trailing -10 gives left 10 and right
        // 390, so the width is 380; without a trailing offset the current width is kept.
        const int right = m_trailing ? int(std::lround(parent->width() + *m_trailing)) : left + m_view->width();
        const int bottom = m_bottom ? int(std::lround(parent->height() + *m_bottom)) : top + m_view->height();
        // When the offsets cross, the width and height are clamped to 0.
        m_view->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning false lets the parent still handle its own resize.
        if (m_view && watched == m_view->parentWidget() && event->type() == QEvent::Resize) apply();
        return false;
    }

private:
    QPointer<QWidget> m_view;
    double m_leading, m_top;
    std::optional<double> m_trailing, m_bottom;
};

void pin(QWidget* view, double leading, double top, std::optional<double> trailing, std::optional<double> bottom) {
    if (!view || !view->parentWidget()) return;
    // The old helper is found by object name among direct children only, and its filter is removed
    // before it is deleted.
    if (auto* old = view->findChild<EdgePins*>(QStringLiteral("EdgePins"), Qt::FindDirectChildrenOnly)) {
        view->parentWidget()->removeEventFilter(old);
        delete old;
    }
    new EdgePins(view, leading, top, trailing, bottom);  // owned by view
}

}  // namespace

void ViewConstraints::addConstaintsToSuperview(QWidget* view, double leadingOffset, double trailingOffset,
                                               double topOffset, double bottomOffset) {
    pin(view, leadingOffset, topOffset, trailingOffset, bottomOffset);
}

void ViewConstraints::addConstaintsToSuperview(QWidget* view, double leadingOffset, double topOffset) {
    pin(view, leadingOffset, topOffset, std::nullopt, std::nullopt);
}

void ViewConstraints::addConstaintsWithHeight(QWidget* view, double height, double width) {
    // The size is rounded to whole pixels; note that height comes before width in the parameters.
    if (view) view->setFixedSize(int(std::lround(width)), int(std::lround(height)));
}
