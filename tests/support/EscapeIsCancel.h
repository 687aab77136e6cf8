#pragma once
// Escape in a window, a page of one or a sheet must do what its cancel button
// (Cancel, Back, Done) does. Each module's table names its windows; a row
// opens one afresh for the button and again for the key, and both ways must
// end alike.
#include "support/QStringPrinter.h"
#include "support/WindowActivation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>
#include <ostream>

struct EscapeSubject {
    QPointer<QWidget> window;  // shown: the window, or a page or sheet of one
    QPointer<QAbstractButton> cancel;
    QPointer<QWidget> keyboard;  // where the keyboard is; none: where the window put it
    // What a user, or whoever opened it, sees of how it ended.
    std::function<QString()> outcome;
    std::shared_ptr<void> keep;  // what the window needs for as long as the row runs
};

struct EscapeCase {
    const char* name;
    std::function<EscapeSubject()> open;
};

// The shown button of `window` titled `title`.
inline QAbstractButton* buttonTitled(QWidget& window, const QString& title) {
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (b->text() == title && b->isVisible()) return b;
    return nullptr;
}

// A shown window that goes as it closes (a dialog, a sheet), its cancel
// button titled `cancel`: it ends open or closed.
inline EscapeSubject closingWindow(QWidget* window, const QString& cancel, QWidget* keyboard = nullptr) {
    QPointer<QWidget> shown(window);
    EscapeSubject s{window, buttonTitled(*window, cancel), keyboard, {}, {}};
    s.outcome = [shown] { return QString(shown && shown->isVisible() ? "open" : "closed"); };
    s.keep = std::shared_ptr<void>(nullptr, [shown](void*) { delete shown.data(); });
    return s;
}

inline void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }
inline std::string escapeCaseName(const ::testing::TestParamInfo<EscapeCase>& info) { return info.param.name; }

inline void expectEscapeIsCancel(const EscapeCase& row) {
    const auto settle = [] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    EscapeSubject clicked = row.open();
    ASSERT_TRUE(clicked.window && clicked.cancel);
    ASSERT_TRUE(clicked.cancel->isVisible() && clicked.cancel->isEnabled()) << "its cancel button can be clicked";
    const QString before = clicked.outcome();
    QTest::mouseClick(clicked.cancel, Qt::LeftButton);
    settle();
    const QString byButton = clicked.outcome();
    ASSERT_NE(byButton, before) << "the cancel button does something";

    EscapeSubject typed = row.open();
    ASSERT_TRUE(typed.window);
    ASSERT_TRUE(WindowActivation::activate(typed.window));
    if (typed.keyboard) typed.keyboard->setFocus(Qt::OtherFocusReason);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && (focused == typed.window || typed.window->isAncestorOf(focused)))
        << "the keyboard is in the window";
    QTest::keyClick(focused, Qt::Key_Escape);
    settle();
    EXPECT_EQ(typed.outcome(), byButton) << "Escape ends it as its cancel button does";
}
