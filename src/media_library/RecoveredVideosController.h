#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class FilesBeingWritten;
class UserDefaults;

// The "Recovered Videos" screen without its widgets: the movies left in the
// Documents folder, select mode and its selection, the titles, copying a
// selection into the library's album and deleting one. Movies still being
// written are never listed, and never deleted or copied even when the list
// is older than their start; the list is read again whenever one starts or ends.
//
// Lives on the GUI thread. A copy's completion may come from any thread; the
// refresh that follows it is queued to the GUI thread.
class RecoveredVideosController : public QObject {
    Q_OBJECT
public:
    struct Services {
        QString documentsDir;
        UserDefaults* defaults = nullptr;             // where the seen count is kept
        std::function<QString()> freeSpaceGB;         // "63.97"
        // Copies the files into the album; `done` runs once, on any thread.
        std::function<void(const QStringList& files, const QString& album, std::function<void()> done)> copyToAlbum;
        FilesBeingWritten* filesBeingWritten = nullptr;  // none: FilesBeingWritten::shared()
    };
    struct Title {
        QString line1;
        QString line2;  // empty: one line
    };

    explicit RecoveredVideosController(Services services, QObject* parent = nullptr);

    void setAlbumName(const QString& name) { m_albumName = name; }
    void setSortVideosAscending(bool ascending) { m_ascending = ascending; }
    // Lists the movies again and leaves select mode's title as it is.
    void setupMediaAssets();

    const QStringList& assets() const { return m_assets; }
    const QStringList& selectedVideos() const { return m_selected; }
    bool isSelected(int item) const;
    bool selectModeIsOn() const { return m_selectMode; }
    bool saveEnabled() const { return m_selectMode && !m_selected.isEmpty(); }
    bool trashEnabled() const { return saveEnabled(); }
    QString selectButtonTitle() const;
    Title title() const;
    // " 1:05": the movie's length, read once per visit.
    QString durationText(int item) const;

    void handleSelectButtonItem();
    // A click on an item: selects it in select mode (a second click
    // deselects), else asks for the movie to be played.
    void tapItem(int item);
    void deselectItem(int item);
    void uncheckAllItems();

    // The question asked before deleting the selection.
    QString deleteMessage() const;
    // Deletes the selection, except movies being written, which `failed` names.
    void deleteFiles();
    // A copy the user asked for: it goes into the album named when it was
    // asked for (the Copy button), whatever the settings name by the time
    // its question is answered or while it runs.
    struct CopyRequest {
        QString album;
    };
    CopyRequest askToCopy() const { return {m_albumName}; }
    // Copies the selection as it is now, except movies being written, which
    // `failed` names; changing the selection meanwhile changes nothing of the copy.
    void copySelection(const CopyRequest& request);
    // Asked for and answered at once.
    void copySelection() { copySelection(askToCopy()); }
    bool isCopying() const { return m_copying; }
    // Stores the number of listed movies as the number the user has seen.
    void handleDoneButtonItem();

    // Where a movie's thumbnail is kept: beside it, named after the whole
    // file name, so that "a.mp4" and "a.mov" keep their own.
    static QString thumbnailAtVideoPath(const QString& moviePath) { return moviePath + ".png"; }
    static int64_t fileSizeInKilobytes(const QString& path);

signals:
    void changed();
    void playRequested(const QString& path);
    // Something the user asked for was not done; the widget shows it.
    void failed(const QString& title, const QString& message);

private:
    double selectedKilobytes() const;
    void refreshMediaOnMainQueue();
    // The files of `paths` not being written now; the user is told which of
    // them are left alone (`leftAlone` gets their names).
    QStringList withoutFilesBeingWritten(const QStringList& paths, const QString& title, const QString& leftAlone);

    Services m_services;
    FilesBeingWritten& m_beingWritten;
    QString m_albumName;
    bool m_ascending = true;
    QStringList m_assets;
    QStringList m_selected;
    bool m_selectMode = false;
    bool m_copying = false;
    mutable QHash<QString, QString> m_durations;
};
