#include "media_library/ShareSheetController.h"

#include "media_library/SnapshotFile.h"

ShareSheetController::ShareSheetController(QString text, QImage snapshot, Services services)
    : m_text(std::move(text)), m_snapshot(std::move(snapshot)), m_services(std::move(services)) {}

void ShareSheetController::copyText() {
    if (m_services.copyText) m_services.copyText(m_text);
}

void ShareSheetController::copySnapshot() {
    if (hasSnapshot() && m_services.copyImage) m_services.copyImage(m_snapshot);
}

std::optional<QString> ShareSheetController::saveSnapshot() {
    if (!hasSnapshot() || !m_services.chooseSavePath) return std::nullopt;
    const QString path = m_services.chooseSavePath();
    if (path.isEmpty()) return std::nullopt;
    if (const Result<> saved = SnapshotFile::saveAs(m_snapshot, path); !saved) return saved.errorText();
    return std::nullopt;
}
