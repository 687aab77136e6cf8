/*
 * Lists movie files left in the documents folder, leaving out those still being written, and lets
 * the user select them to play, delete or copy into an album. Selections are file paths;
 * setupMediaAssets reads the list again, drops selected paths that are gone and emits changed,
 * which is also the single signal for every state change. FilesBeingWritten changes reach it
 * through a queued connection. Delete and copy first remove files currently being written from the
 * selection's list and report them through failed. A copy runs asynchronously; m_copying blocks
 * another until the completion is posted back to the GUI thread.
 */
#include "media_library/RecoveredVideosController.h"

#include "app/RecoveredVideos.h"
#include "media_library/LibraryTexts.h"
#include "platform/FilesBeingWritten.h"
#include "platform/MainQueue.h"
#include "platform/MediaStoreProbe.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

RecoveredVideosController::RecoveredVideosController(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)),
      m_beingWritten(m_services.filesBeingWritten ? *m_services.filesBeingWritten : FilesBeingWritten::shared()) {
    // A recording that ends leaves its movie in the list when it stays in
    // Documents; one that starts takes its movie out. Writers tell from their own threads.
    connect(&m_beingWritten, &FilesBeingWritten::changed, this, &RecoveredVideosController::setupMediaAssets,
            Qt::QueuedConnection);
}

void RecoveredVideosController::setupMediaAssets() {
    // The order follows m_ascending; the list leaves out files m_beingWritten names.
    m_assets = RecoveredVideos::list(m_ascending ? RecoveredVideos::Order::Ascending : RecoveredVideos::Order::Descending,
                                     m_services.documentsDir, m_beingWritten);
    // A selected file that went away is no longer selected.
    m_selected.removeIf([this](const QString& path) { return !m_assets.contains(path); });
    emit changed();
}

bool RecoveredVideosController::isSelected(int item) const {
    // Bounds are checked before at(), so any row number is accepted.
    return item >= 0 && item < m_assets.size() && m_selected.contains(m_assets.at(item));
}

QString RecoveredVideosController::selectButtonTitle() const { return m_selectMode ? tr("Cancel") : tr("Select"); }

int64_t RecoveredVideosController::fileSizeInKilobytes(const QString& path) {
    // Whole kilobytes by integer division: 1536 bytes give 1, anything under 1024 gives 0, and a
    // missing file counts as 0.
    return QFileInfo(path).size() / 1024;
}

double RecoveredVideosController::selectedKilobytes() const {
    double total = 0;
    // Sizes are read from disk on every call.
    for (const QString& path : m_selected) total += static_cast<double>(fileSizeInKilobytes(path));
    return total;
}

RecoveredVideosController::Title RecoveredVideosController::title() const {
    // Outside select mode the title has no second line.
    if (!m_selectMode) return {tr("Recovered Videos"), {}};
    // Without a freeSpaceGB service, "0" is passed in as the free space.
    const QString freeSpace = LibraryTexts::freeSpaceText(m_services.freeSpaceGB ? m_services.freeSpaceGB() : QString("0"));
    if (m_selected.isEmpty()) return {tr("Select Items"), freeSpace};
    const QString size = LibraryTexts::fileSizeText(selectedKilobytes());
    // Two selected give "2 videos (size)".
    const QString line = m_selected.size() == 1 ? tr("%1 video (%2)") : tr("%1 videos (%2)");
    return {line.arg(m_selected.size()).arg(size), freeSpace};
}

void RecoveredVideosController::handleSelectButtonItem() {
    m_selectMode = !m_selectMode;
    if (!m_selectMode) m_selected.clear();
    emit changed();
}

void RecoveredVideosController::tapItem(int item) {
    if (item < 0 || item >= m_assets.size()) return;
    const QString path = m_assets.at(item);
    // Outside select mode a tap plays; inside it toggles the item's selection.
    if (!m_selectMode) {
        emit playRequested(path);
        return;
    }
    if (m_selected.contains(path)) {
        deselectItem(item);
        return;
    }
    m_selected.append(path);
    emit changed();
}

void RecoveredVideosController::deselectItem(int item) {
    if (item < 0 || item >= m_assets.size()) return;
    // changed only when the path was actually selected.
    if (m_selected.removeAll(m_assets.at(item)) > 0) emit changed();
}

void RecoveredVideosController::uncheckAllItems() {
    m_selected.clear();
    emit changed();
}

QString RecoveredVideosController::deleteMessage() const {
    const QString size = LibraryTexts::fileSizeText(selectedKilobytes());
    if (m_selected.size() == 1)
        return tr("This video (%1) will be permantly removed. Are you sure you want to delete this item?").arg(size);
    return tr("%1 videos (%2) will be permantly removed. Are you sure you want to delete these items?")
        .arg(m_selected.size())
        .arg(size);
}

// Checked when the user acts, not when the list was read: a recording may have started since.
QStringList RecoveredVideosController::withoutFilesBeingWritten(const QStringList& paths, const QString& title,
                                                                const QString& leftAlone) {
    QStringList notBusy, busy;
    for (const QString& path : paths) {
        if (m_beingWritten.contains(path)) busy << QFileInfo(path).fileName();
        else notBusy << path;
    }
    // One failed signal for all busy files, their file names joined with commas into the message.
    if (!busy.isEmpty()) emit failed(title, leftAlone.arg(busy.join(QStringLiteral(", "))));
    return notBusy;
}

void RecoveredVideosController::deleteFiles() {
    const QStringList files = withoutFilesBeingWritten(
        m_selected, tr("Video Not Deleted"),
        tr("%1 is still being recorded or saved, so it was not deleted. Try again once the recording has been "
           "saved."));
    for (const QString& path : files) {
        // Errors are not shown: a file that stays is listed again below.
        QFile::remove(path);
        // The video's thumbnail, at the path thumbnailAtVideoPath gives, is removed with it when
        // it exists.
        const QString thumbnail = thumbnailAtVideoPath(path);
        if (QFileInfo::exists(thumbnail)) QFile::remove(thumbnail);
    }
    // Busy files that were skipped leave the selection too.
    m_selected.clear();
    setupMediaAssets();
}

void RecoveredVideosController::copySelection(const CopyRequest& request) {
    // Returns silently with nothing selected, no copy service, or a copy already running.
    if (m_selected.isEmpty() || !m_services.copyToAlbum || m_copying) return;
    // The copy's own list.
    const QStringList files = withoutFilesBeingWritten(
        m_selected, tr("Video Not Copied"),
        tr("%1 is still being recorded or saved, so it was not copied. Once saved, it goes to the Photos library "
           "by itself."));
    // When every selected file is busy, the selection is cleared and nothing is copied.
    if (files.isEmpty()) {
        m_selected.clear();
        setupMediaAssets();
        return;
    }
    m_copying = true;
    // changed is emitted so views can show that a copy is running.
    emit changed();
    // The pointer is only looked at on the GUI thread.
    m_services.copyToAlbum(files, request.album, [self = QPointer(this)] {
        MainQueue::async([self] {
            if (self) self->refreshMediaOnMainQueue();
        });
    });
}

void RecoveredVideosController::refreshMediaOnMainQueue() {
    // The completion carries no result, so the same reset follows success or failure: not copying,
    // nothing selected, list read again.
    m_copying = false;
    m_selected.clear();
    setupMediaAssets();
}

void RecoveredVideosController::handleDoneButtonItem() {
    // Without defaults, nothing is stored.
    if (m_services.defaults) RecoveredVideos::storeSeen(*m_services.defaults, m_assets);
}

QString RecoveredVideosController::durationText(int item) const {
    // value() gives an empty path for a row out of range, and so empty text.
    const QString path = m_assets.value(item);
    if (path.isEmpty()) return {};
    auto it = m_durations.constFind(path);
    // Each path is probed once and its text kept in m_durations; later calls read the cache.
    if (it == m_durations.cend())
        it = m_durations.insert(path, LibraryTexts::durationText(MediaStoreProbe::probe(path, MediaType::Video).duration.value_or(0)));
    return *it;
}
