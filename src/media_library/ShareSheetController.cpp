/*
 * Carries out the share sheet's actions through the services it is given. Copying runs only when
 * its service exists, and for the snapshot only when there is one; the toast follows only after a
 * copy has run. Saving asks for a path, has PngSavePath resolve it, and writes through
 * SnapshotFile, returning any failure as text.
 */
#include "media_library/ShareSheetController.h"

#include "app/PngSavePath.h"
#include "media_library/SnapshotFile.h"

#include <QCoreApplication>

namespace {
// The context is fixed as "ShareSheetController", so the header's plain constants are translated
// under this class.
QString trShareSheet(const char* text) {
    return QCoreApplication::translate("ShareSheetController", text);
}
}  // namespace

ShareSheetController::ShareSheetController(QString text, QImage snapshot, Services services)
    : m_text(std::move(text)), m_snapshot(std::move(snapshot)), m_services(std::move(services)) {}

void ShareSheetController::copyText() {
    if (!m_services.copyText) return;
    m_services.copyText(m_text);
    if (m_services.toast) m_services.toast(trShareSheet(kTextCopiedMessage), trShareSheet(kCopiedTitle));
}

void ShareSheetController::copySnapshot() {
    if (!hasSnapshot() || !m_services.copyImage) return;
    m_services.copyImage(m_snapshot);
    if (m_services.toast) m_services.toast(trShareSheet(kSnapshotCopiedMessage), trShareSheet(kCopiedTitle));
}

std::optional<QString> ShareSheetController::saveSnapshot() {
    if (!hasSnapshot() || !m_services.chooseSavePath) return std::nullopt;
    const QString chosen = m_services.chooseSavePath();
    // An empty path means the user cancelled, which is not a failure, so nothing is returned.
    if (chosen.isEmpty()) return std::nullopt;
    const PngSavePath::Choice choice = PngSavePath::resolve(chosen);
    // An empty resolved path means the choice was refused; its refusal text is what the user sees.
    if (choice.path.isEmpty()) return choice.refusal;
    // A failed write returns its error text.
    if (const Result<> saved = SnapshotFile::saveAs(m_snapshot, choice.path); !saved) return saved.errorText();
    return std::nullopt;
}
