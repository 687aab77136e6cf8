// A message shown over a window that then closes (a dialog's Done, its
// window's close, a window deleted as its work ends) stays on screen until it
// is answered: it moves to the window that stays and takes the keyboard
// there. Real windows on an X server, answered with a real key; CTest runs
// these under Xvfb, with and without a window manager.
#include "platform/QtAlertPresenter.h"
#include "platform/UnblockedModality.h"
#include "support/RealInput.h"
#include "support/WindowActivation.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
constexpr int kWaitMs = 30000;  // generous: a slow or crowded machine only takes longer

QPointer<QWidget> openOver(QWidget* owner, QSize size, bool deleteOnClose) {
    auto* window = owner ? new QDialog(owner) : new QDialog;
    if (deleteOnClose) window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(size);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window, kWaitMs));
    return window;
}
}  // namespace

TEST(AlertOutlivesItsWindowUnderX11, AMessageOverAWindowThatClosesStaysUntilItIsAnswered) {
    if (!RealInput::available()) GTEST_SKIP() << "needs an X server; CTest runs this under Xvfb";
    struct Case {
        const char* name;
        bool overAnOwnedWindow;  // else over a window of its own, with no owner
        bool nested;             // over a window opened over the first one
        std::function<void(QWidget* first)> close;
    };
    const Case cases[] = {
        {"a dialog closed, deleted on close", true, false, [](QWidget* w) { w->close(); }},
        {"a dialog hidden", true, false, [](QWidget* w) { w->hide(); }},
        {"a dialog deleted at once", true, false, [](QWidget* w) { delete w; }},
        {"a dialog deleted later", true, false, [](QWidget* w) { w->deleteLater(); }},
        {"a window with no owner deleted", false, false, [](QWidget* w) { delete w; }},
        {"the dialog under the message's dialog deleted", true, true, [](QWidget* w) { delete w; }},
    };
    auto main = std::make_unique<QWidget>();
    main->resize(900, 600);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get(), kWaitMs));
    UnblockedModality modality(*main);
    QtAlertPresenter presenter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> first = openOver(c.overAnOwnedWindow ? main.get() : nullptr, {500, 400}, true);
        QPointer<QWidget> over = c.nested ? openOver(first, {400, 300}, false) : first;
        ASSERT_TRUE(WindowActivation::activate(over));

        int answered = 0;
        presenter.presentAlert({"Not Enough Free Space", "The recording was stopped.",
                                {{"Ok", AlertButtonStyle::Default, [&] { ++answered; }}}, AlertIcon::Warning, {}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return presenter.lastAlert() && presenter.lastAlert()->isVisible(); }, kWaitMs));
        QPointer<QMessageBox> box = presenter.lastAlert();
        ASSERT_EQ(box->parentWidget(), over.data());

        c.close(first);
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Where the X server sends the keys, not only what Qt last heard.
        const auto hasKeyboard = [&] {
            return box && box->isVisible() && QApplication::activeWindow() == box &&
                   RealInput::focusedWindow() == box->winId();
        };
        // A window manager may refuse a program's request for the keyboard
        // (openbox does at times on a busy machine): there the message is
        // answered with a click, as the user would; without one, with Return.
        const bool underAWindowManager = !qEnvironmentVariableIsEmpty("VARDLO_TEST_WINDOW_MANAGER");
        const auto shown = [&] { return box && box->isVisible() && box->parentWidget() == main.get(); };
        if (!QTest::qWaitFor(underAWindowManager ? std::function<bool()>(shown) : std::function<bool()>(hasKeyboard),
                             kWaitMs)) {
            ADD_FAILURE() << (box ? (box->isVisible() ? "the message has not the keyboard" : "the message is hidden")
                                  : "the message was deleted with its window")
                          << " active=" << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none")
                          << " xfocus=" << RealInput::focusedWindow() << " box=" << (box ? box->winId() : 0) << " main=" << main->winId();
            if (first) delete first;
            delete box;
            continue;
        }
        EXPECT_EQ(box->parentWidget(), main.get()) << "it belongs to the window that stays";
        EXPECT_EQ(answered, 0);
        if (underAWindowManager) {
            QPushButton* ok = box->defaultButton();
            ASSERT_NE(ok, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box, kWaitMs));
            // The window manager may still be placing the box: a click that
            // misses is given again where the button now is.
            for (int i = 0; i < 3 && answered == 0; ++i) {
                ASSERT_TRUE(RealInput::click(ok->mapToGlobal(ok->rect().center())));
                (void)QTest::qWaitFor([&] { return answered > 0; }, kWaitMs / 3);
            }
        } else {
            ASSERT_TRUE(RealInput::key("Return"));
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered > 0; }, kWaitMs)) << "the message did not answer";
        EXPECT_EQ(answered, 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !box; }, kWaitMs));
        if (first) delete first;
        // The window that stays waited for the message and works again.
        EXPECT_TRUE(QTest::qWaitFor([&] { return main->isEnabled(); }, kWaitMs));
    }
}
