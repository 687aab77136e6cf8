#pragma once
#include <QObject>
#include <QString>

class ConnectToRemoteViewControllerDelegate;

// One row of the device list.
struct ConnectToRemoteRow {
    enum class Kind : int { Device = 0, Spinner = 1 };
    Kind kind = Kind::Device;
    QString title;     // the remote's name
    QString address;   // its Bluetooth address
    QString subtitle;  // "Signal strength: -60 dB"
};

// Where the list's rows come from and where a chosen row goes (VardloCentral).
class ConnectToRemoteViewControllerDataSource {
public:
    virtual ~ConnectToRemoteViewControllerDataSource() = default;
    virtual int numberOfRows() const = 0;
    virtual ConnectToRemoteRow rowAt(int row) const = 0;
    virtual void didSelectRow(int row) = 0;
};

// The device list without its widgets: the remotes found so far, a spinner
// row while the scan runs, and Cancel. ConnectToRemoteView draws it; one is
// made for every scan.
//
// Thread: GUI thread. Delegate and data source are not owned; their owner
// clears them before going.
class ConnectToRemoteViewController : public QObject {
    Q_OBJECT
public:
    explicit ConnectToRemoteViewController(QObject* parent = nullptr) : QObject(parent) {}

    void setDelegate(ConnectToRemoteViewControllerDelegate* delegate) { m_delegate = delegate; }
    void setDataSource(ConnectToRemoteViewControllerDataSource* dataSource) { m_dataSource = dataSource; }

    static QString title() { return tr("Connect to Remote"); }
    static QString cancelTitle() { return tr("Cancel"); }

    int numberOfRows() const;
    ConnectToRemoteRow rowAt(int row) const;

    // A click on a row; out-of-range rows are ignored.
    void selectRow(int row);
    // Cancel: the list closes, then the delegate hears of it.
    void cancelAction();
    // The rows changed.
    void reloadData() { emit changed(); }
    // Closes the list (its window follows dismissRequested).
    void dismiss();
    bool isDismissed() const { return m_dismissed; }

signals:
    void changed();
    void dismissRequested();

private:
    ConnectToRemoteViewControllerDelegate* m_delegate = nullptr;
    ConnectToRemoteViewControllerDataSource* m_dataSource = nullptr;
    bool m_dismissed = false;
};
