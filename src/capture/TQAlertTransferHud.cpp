/*
 * Keeps a list of the views this object opened an activity indicator for. showMessage, showResult
 * and hide all go through close(), which finds the view, removes one entry for it and closes the
 * indicator, so a view that was never shown progress gets no alert or toast.
 */
#include "capture/TQAlertTransferHud.h"

#include "app/TQAlert.h"

#include <algorithm>

bool TQAlertTransferHud::carriesHud(QWidget* view) const {
    return view && std::any_of(m_open.begin(), m_open.end(), [view](const QPointer<QWidget>& v) { return v == view; });
}

bool TQAlertTransferHud::close(QWidget* view) {
    // A destroyed view reads as null through QPointer, so dropping these first stops dead entries
    // from piling up.
    std::erase_if(m_open, [](const QPointer<QWidget>& v) { return v.isNull(); });
    const auto it = std::find_if(m_open.begin(), m_open.end(), [view](const QPointer<QWidget>& v) { return v == view; });
    if (!view || it == m_open.end()) return false;
    m_open.erase(it);
    TQAlert::closeActivity();
    return true;
}

void TQAlertTransferHud::showProgress(QWidget* view, const QString& text) {
    if (!view) return;
    TQAlert::makeActivity(text);
    // Showing progress twice for one view adds two entries, and each close removes only one of
    // them.
    m_open.emplace_back(view);
}

void TQAlertTransferHud::showMessage(QWidget* view, const QString& text, const QString& details,
                                     const QString& buttonTitle, std::function<void()> action) {
    if (!close(view)) return;
    TQAlert::display(text, details, buttonTitle, QString(), [action = std::move(action)](bool) {
        if (action) action();
    });
}

void TQAlertTransferHud::showResult(QWidget* view, const QString&, const QString& text, const QString& details,
                                    double hideAfter) {
    if (!close(view)) return;
    TQAlert::makeToast(details, text, hideAfter);
}

void TQAlertTransferHud::hide(QWidget* view) {
    close(view);
}
