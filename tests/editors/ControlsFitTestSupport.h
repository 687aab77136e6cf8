#pragma once
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QWidget>

// Whether the controls of a window can be seen whole: every shown label and button
// has room for its text, and lies where the user can get to it.
namespace controls_fit {

inline std::string nameOf(const QWidget* w) {
    const QString text = qobject_cast<const QLabel*>(w)           ? qobject_cast<const QLabel*>(w)->text()
                         : qobject_cast<const QAbstractButton*>(w) ? qobject_cast<const QAbstractButton*>(w)->text()
                                                                   : QString();
    return (w->metaObject()->className() + QStringLiteral(" '") + text + "' " + w->objectName()).toStdString();
}

// The room a label or button gives its text, as its style draws it.
inline int textRoom(const QWidget* w) {
    if (const auto* button = qobject_cast<const QPushButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    }
    return w->contentsRect().width();
}

// Every shown label and button under `root` has room for its one-line text.
inline void expectNoTextCut(const QWidget* root) {
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root)) continue;
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->wordWrap() || !label->pixmap().isNull()) continue;
            text = label->text();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            // A check box draws its text beside the box: its whole hint must fit.
            if (!qobject_cast<const QPushButton*>(w)) {
                EXPECT_GE(w->width(), w->sizeHint().width()) << nameOf(w);
                continue;
            }
            text = button->text().remove(QLatin1Char('&'));
        }
        if (text.isEmpty()) continue;
        EXPECT_LE(w->fontMetrics().horizontalAdvance(text), textRoom(w)) << nameOf(w) << " is cut";
    }
}

// Every shown control of the scroll area's content lies inside the content, and the
// content is no wider or taller than the scroll bars let the user reach.
inline void expectAllReachable(const QScrollArea* scroll) {
    const QWidget* content = scroll->widget();
    ASSERT_NE(content, nullptr);
    const QSize viewport = scroll->viewport()->size();
    const auto reach = [](const QScrollBar* bar, Qt::ScrollBarPolicy policy) {
        return policy == Qt::ScrollBarAlwaysOff ? 0 : bar->maximum();
    };
    EXPECT_LE(content->width(), viewport.width() + reach(scroll->horizontalScrollBar(),
                                                         scroll->horizontalScrollBarPolicy()))
        << "content " << content->width() << " wide in a viewport of " << viewport.width();
    EXPECT_LE(content->height(),
              viewport.height() + reach(scroll->verticalScrollBar(), scroll->verticalScrollBarPolicy()));
    for (const QWidget* w : content->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(content)) continue;
        if (!qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QLabel*>(w) &&
            w->focusPolicy() == Qt::NoFocus)
            continue;
        const QRect at(w->mapTo(content, QPoint(0, 0)), w->size());
        EXPECT_TRUE(content->rect().contains(at)) << nameOf(w) << " lies outside the content";
    }
}

}  // namespace controls_fit
