#pragma once
#include <QPointer>
#include <QWidget>

class ConnectToRemoteViewController;
class QListWidget;
class QPushButton;

// The device list's window: one row per remote (name, address, signal), a
// busy row while the scan runs, and Cancel. It draws its controller and
// forwards clicks; it closes when the controller dismisses it or goes, and
// closing it by hand, or Escape, counts as Cancel. Each time it is shown its
// contents rise 50 px into place while fading in, over 0.4 s.
class ConnectToRemoteView final : public QWidget {
    Q_OBJECT
public:
    explicit ConnectToRemoteView(ConnectToRemoteViewController& controller, QWidget* parent = nullptr);

    QListWidget* tableView() const { return m_tableView; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    QWidget* mainView() const { return m_mainView; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void reload();

    QPointer<ConnectToRemoteViewController> m_controller;
    QWidget* m_mainView;
    QListWidget* m_tableView;
    QPushButton* m_cancelButton;
};
