#pragma once
#include <QObject>

class QAbstractScrollArea;

// On a scrolled page the wheel scrolls the page: a drop-down, spin box or
// slider that the pointer passes over changes with the wheel only once the
// user gave it focus (a click or Tab). Without this, scrolling through the
// settings changes and stores whatever value passes under the pointer.
// GUI thread; the filter belongs to the scroll area.
class ScrolledPageWheel final : public QObject {
    Q_OBJECT
public:
    // Guards the controls now on the area's page; call again when the page
    // gets new controls (a rebuilt page).
    static void guard(QAbstractScrollArea& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ScrolledPageWheel(QAbstractScrollArea& area);
    QAbstractScrollArea& m_area;
};
