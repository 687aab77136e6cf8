/*
 * Mediates between the device view, the data source and the delegate. Row queries are
 * bounds-checked against the data source, selections stop once the list is dismissed, and
 * dismissal happens at most once.
 */
#include "remote/ConnectToRemoteViewController.h"

#include "remote/ConnectToRemoteViewControllerDelegate.h"

#include <QPointer>

int ConnectToRemoteViewController::numberOfRows() const { return m_dataSource ? m_dataSource->numberOfRows() : 0; }

ConnectToRemoteRow ConnectToRemoteViewController::rowAt(int row) const {
    return m_dataSource && row >= 0 && row < numberOfRows() ? m_dataSource->rowAt(row) : ConnectToRemoteRow{};
}

void ConnectToRemoteViewController::selectRow(int row) {
    if (m_dismissed || !m_dataSource || row < 0 || row >= numberOfRows()) return;
    m_dataSource->didSelectRow(row);
}

void ConnectToRemoteViewController::cancelAction() {
    if (m_dismissed) return;
    // The QPointer detects the controller being deleted by a slot on dismissRequested, so the
    // delegate is never reached through a dead object.
    const QPointer<ConnectToRemoteViewController> self(this);
    dismiss();
    if (self && m_delegate) m_delegate->connectToRemoteViewControllerDidSelectCancel();
}

void ConnectToRemoteViewController::dismiss() {
    if (m_dismissed) return;
    m_dismissed = true;
    emit dismissRequested();
}
