// The device list's window draws its controller and forwards clicks.
#include "remote/ConnectToRemoteView.h"
#include "remote/ConnectToRemoteViewController.h"
#include "remote/ConnectToRemoteViewControllerDelegate.h"
#include "remote/ConnectToRemoteWindowPresenter.h"

#include "support/EventLoopWait.h"

#include <QApplication>
#include <QLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// One object is both data source and delegate: rows are read straight from `rows`, so a test edits
// it and calls reloadData, while selections and cancels are only recorded for the checks.
class Rows final : public ConnectToRemoteViewControllerDataSource, public ConnectToRemoteViewControllerDelegate {
public:
    std::vector<ConnectToRemoteRow> rows;
    std::vector<int> selected;
    int cancels = 0;
    int numberOfRows() const override { return int(rows.size()); }
    ConnectToRemoteRow rowAt(int row) const override { return rows[size_t(row)]; }
    void didSelectRow(int row) override { selected.push_back(row); }
    void connectToRemoteViewControllerDidSelectCancel() override { ++cancels; }
};

class ConnectToRemoteViewTest : public ::testing::Test {
protected:
    ConnectToRemoteViewTest() {
        // A device row followed by a spinner row, the shape the list has while a scan is running;
        // the fixture's controller reads these two rows.
        m_rows.rows = {{ConnectToRemoteRow::Kind::Device, "Quovant Remote", "AA:BB:CC:DD:EE:01", "Signal strength: -60 dB"},
                       {ConnectToRemoteRow::Kind::Spinner, {}, {}, {}}};
        m_controller.setDataSource(&m_rows);
        m_controller.setDelegate(&m_rows);
    }
    Rows m_rows;
    ConnectToRemoteViewController m_controller;
};

TEST_F(ConnectToRemoteViewTest, ShowsEachRemoteAndASpinnerRow) {
    ConnectToRemoteWindowPresenter presenter(nullptr);
    presenter.presentDeviceList(m_controller);
    ConnectToRemoteView* view = nullptr;
    // The window is looked up among the visible top-level widgets; if several match, the last one
    // found is used.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<ConnectToRemoteView*>(w); v && v->isVisible()) view = v;
    ASSERT_NE(view, nullptr);
    // A QPointer turns null once the window is deleted, which is how the end of the test sees the
    // window closed.
    QPointer<ConnectToRemoteView> alive(view);
    ASSERT_EQ(view->tableView()->count(), 2);
    const QString text = view->tableView()->item(0)->text();
    EXPECT_TRUE(text.contains("Quovant Remote"));
    EXPECT_TRUE(text.contains("AA:BB:CC:DD:EE:01"));
    EXPECT_TRUE(text.contains("Signal strength: -60 dB"));
    // The spinner row is drawn by a QProgressBar placed as the item's widget, not by text.
    EXPECT_NE(qobject_cast<QProgressBar*>(view->tableView()->itemWidget(view->tableView()->item(1))), nullptr);

    // It rises into place while fading in.
    const int startTop = view->layout()->contentsMargins().top();
    // The entrance animation starts with a top margin above zero and ends at zero, and the fade's
    // graphics effect is removed once it is done.
    EXPECT_GT(startTop, 0);
    ASSERT_TRUE(event_loop::runUntil([&] { return view->layout()->contentsMargins().top() == 0; }));
    EXPECT_TRUE(event_loop::runUntil([&] { return view->mainView()->graphicsEffect() == nullptr; }));

    m_rows.rows.pop_back();
    m_controller.reloadData();
    EXPECT_EQ(view->tableView()->count(), 1) << "the spinner row goes when the scan ends";

    // Emitting itemClicked stands in for a mouse click; row 0 reaches the delegate as index 0.
    emit view->tableView()->itemClicked(view->tableView()->item(0));
    EXPECT_EQ(m_rows.selected, std::vector<int>{0});

    m_controller.dismiss();
    // Window deletion is deferred, so posted DeferredDelete events are run here before the
    // QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(alive, nullptr) << "dismissing closes the window";
    EXPECT_EQ(m_rows.cancels, 0) << "a dismissal is not a cancel";
}

TEST_F(ConnectToRemoteViewTest, CancelAndClosingTheWindowBothCancel) {
    // Each pass builds its own rows, controller and view, so the cancel count of one way of
    // closing cannot leak into the other.
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "Cancel button" : "window closed");
        Rows rows;
        ConnectToRemoteViewController controller;
        controller.setDataSource(&rows);
        controller.setDelegate(&rows);
        // Deferred deletions are flushed at the end of each pass, before the controller this view
        // was built on leaves scope.
        auto* view = new ConnectToRemoteView(controller);
        view->show();
        if (byButton) view->cancelButton()->click();
        else view->close();
        EXPECT_EQ(rows.cancels, 1);
        EXPECT_TRUE(controller.isDismissed());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// With two rows, 5 and -1 are out of range and select nothing; once dismissed, even a valid row
// and cancelAction reach no delegate.
TEST_F(ConnectToRemoteViewTest, ClicksAfterDismissalAndOutOfRangeRowsDoNothing) {
    m_controller.selectRow(5);
    m_controller.selectRow(-1);
    EXPECT_TRUE(m_rows.selected.empty());
    m_controller.dismiss();
    m_controller.selectRow(0);
    m_controller.cancelAction();
    EXPECT_TRUE(m_rows.selected.empty());
    EXPECT_EQ(m_rows.cancels, 0);
}

}  // namespace
