#pragma once
#include "capture/AlbumTransferHud.h"

#include <QPointer>
#include <QWidget>
#include <vector>

// The transfer HUD over TQAlert: the progress HUD is the activity indicator,
// a message becomes an alert with its one button, and the result a toast
// titled with the main text. Only a view whose indicator this object opened
// counts as carrying a HUD; messages and results for other views show
// nothing. GUI thread only.
class TQAlertTransferHud final : public AlbumTransferHud {
public:
    void showProgress(QWidget* view, const QString& text) override;
    void showMessage(QWidget* view, const QString& text, const QString& details, const QString& buttonTitle,
                     std::function<void()> action) override;
    void showResult(QWidget* view, const QString& imageName, const QString& text, const QString& details,
                    double hideAfter) override;
    void hide(QWidget* view) override;

    bool carriesHud(QWidget* view) const;

private:
    // Closes the view's indicator; false when it had none.
    bool close(QWidget* view);

    std::vector<QPointer<QWidget>> m_open;
};
