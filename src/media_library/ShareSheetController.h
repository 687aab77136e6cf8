#pragma once
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

// What the share sheet offers: the share text and, when the share has one,
// the snapshot, to copy or to save where the user chooses. No widgets.
class ShareSheetController {
public:
    struct Services {
        std::function<void(const QString&)> copyText;
        std::function<void(const QImage&)> copyImage;
        // The path the user chose in a save dialog (which asks before
        // replacing a file); empty: cancelled. A name without ".png" gets it.
        std::function<QString()> chooseSavePath;
        // Says what a copy did, as the text-message share does (message, title).
        std::function<void(const QString&, const QString&)> toast;
    };

    static constexpr const char* kSaveFailedTitle = "Snapshot Not Saved";
    static constexpr const char* kCopiedTitle = "Copied";
    static constexpr const char* kTextCopiedMessage = "The text is on the clipboard: paste it where you want to share it.";
    static constexpr const char* kSnapshotCopiedMessage =
        "The snapshot is on the clipboard: paste it where you want to share it.";

    ShareSheetController(QString text, QImage snapshot, Services services);

    const QString& text() const { return m_text; }
    const QImage& snapshot() const { return m_snapshot; }
    bool hasSnapshot() const { return !m_snapshot.isNull(); }

    void copyText();
    void copySnapshot();
    // Asks where and saves there; the failure, in words for the user, or none
    // (also when the user cancelled).
    std::optional<QString> saveSnapshot();

private:
    QString m_text;
    QImage m_snapshot;
    Services m_services;
};
