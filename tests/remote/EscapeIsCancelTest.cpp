// Escape in the remote's device list is its Cancel.
#include "remote/ConnectToRemoteView.h"
#include "remote/ConnectToRemoteViewController.h"
#include "remote/ConnectToRemoteViewControllerDelegate.h"
#include "remote/ConnectToRemoteWindowPresenter.h"

#include "support/EscapeIsCancel.h"

#include <QListWidget>
#include <QPushButton>

namespace {
// Rows, controller and presenter live in one object, so a single shared_ptr keeps the whole device
// list alive for as long as the escape check holds it.
struct Remotes final : ConnectToRemoteViewControllerDataSource, ConnectToRemoteViewControllerDelegate {
    std::vector<ConnectToRemoteRow> rows = {
        {ConnectToRemoteRow::Kind::Device, "Quovant Remote", "AA:BB:CC:DD:EE:01", "Signal strength: -60 dB"},
        {ConnectToRemoteRow::Kind::Spinner, {}, {}, {}}};
    std::vector<int> selected;
    int cancels = 0;
    ConnectToRemoteViewController controller;
    ConnectToRemoteWindowPresenter presenter{nullptr};
    Remotes() {
        controller.setDataSource(this);
        controller.setDelegate(this);
    }
    int numberOfRows() const override { return int(rows.size()); }
    ConnectToRemoteRow rowAt(int row) const override { return rows[size_t(row)]; }
    void didSelectRow(int row) override { selected.push_back(row); }
    void connectToRemoteViewControllerDidSelectCancel() override { ++cancels; }
};

// Returns the first visible device-list window, or null if none is shown.
ConnectToRemoteView* shownDeviceList() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* view = qobject_cast<ConnectToRemoteView*>(w); view && view->isVisible()) return view;
    return nullptr;
}

// As the remote button opens it: a scan under way, the list holding the keyboard.
EscapeSubject deviceList() {
    auto remotes = std::make_shared<Remotes>();
    remotes->presenter.presentDeviceList(remotes->controller);
    ConnectToRemoteView* view = shownDeviceList();
    // Without a shown window the case hands back a default-built EscapeSubject.
    if (!view) return {};
    // The subject keeps a copy of the shared_ptr, so the controller and its data source outlive
    // this function.
    EscapeSubject s{view, view->cancelButton(), view->tableView(), {}, remotes};
    // The outcome is a text snapshot the check can compare around the key press; the window is
    // held by QPointer, so a deleted window reads as not shown instead of being dereferenced.
    s.outcome = [remotes, window = QPointer<QWidget>(view)] {
        return QStringLiteral("cancels %1, dismissed %2, selected %3, shown %4")
            .arg(remotes->cancels)
            .arg(remotes->controller.isDismissed())
            .arg(remotes->selected.size())
            .arg(window && window->isVisible());
    };
    return s;
}

// The windows whose Escape is checked; each entry pairs a case name with the function that opens
// the window.
const std::vector<EscapeCase> kWindows = {
    {"TheRemotesDeviceList", deviceList},
};

struct EscapeIsCancel : ::testing::TestWithParam<EscapeCase> {};
}  // namespace

TEST_P(EscapeIsCancel, AsItsCancelButton) { expectEscapeIsCancel(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Windows, EscapeIsCancel, ::testing::ValuesIn(kWindows), escapeCaseName);
