#pragma once
#include "media_library/ShareSheetController.h"

#include <QDialog>

// The desktop's share sheet for a score: the text, the snapshot when there
// is one, and buttons to copy either or save the snapshot.
class ShareSheetDialog final : public QDialog {
    Q_OBJECT
public:
    ShareSheetDialog(ShareSheetController controller, QWidget* parent = nullptr);
    ShareSheetController& controller() { return m_controller; }

private:
    void save();

    ShareSheetController m_controller;
};
