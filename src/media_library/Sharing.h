#pragma once
#include "app/LiveStreamAccount.h"

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class Settings;

// Sends the current score to other people the ways a desktop has, as the
// score-sharing settings say: text message → the clipboard; Twitter and
// Facebook → their web share pages in the browser; e-mail → a mailto: link;
// the share sheet → a dialog to copy or save. A snapshot cannot travel in a
// link: it is saved as a PNG and the user is told where. Lives on the GUI
// thread. Holds its screen weakly: a closed screen leaves dialogs parentless.
class Sharing {
public:
    struct Services {
        // Opens a link in the desktop's program for it; false when none took it.
        std::function<bool(const QUrl&)> openUrl;
        std::function<void(const QString&)> copyText;
        std::function<void(const QImage&)> copyImage;
        std::function<void(const QString& message, const QString& title)> toast;
        std::function<void(const QString& title, const QString& message)> alert;
        // Where snapshots sent with links are saved; the user's pictures folder's "Vardlo".
        std::function<QString()> snapshotFolder;
        std::function<QDateTime()> now;
        // The share sheet for this text and snapshot; empty: ShareSheetDialog over the screen.
        std::function<void(const QString& text, const QImage& snapshot)> presentShareSheet;
        // The settings screen's account share dialog (app link and QR code);
        // empty: the text without the stream key goes to the clipboard.
        std::function<void(const LiveStreamAccount&)> shareAccount;
    };

    // Alerts and toasts; the title texts are used exactly.
    static constexpr const char* kMailSubject = "Score Update";
    static constexpr const char* kMailNotConfiguredTitle = "Mail not configured";
    static constexpr const char* kMailNotConfiguredMessage =
        "This computer is not set up for sending e-mail. Please set up a default mail program in your desktop's "
        "settings.";
    static constexpr const char* kBrowserNotOpenedTitle = "Browser Not Available";
    static constexpr const char* kBrowserNotOpenedMessage =
        "Vardlo could not open a web browser to post the score. Please set up a default web browser in your "
        "desktop's settings.";
    static constexpr const char* kSnapshotNotSavedTitle = "Snapshot Not Saved";
    static constexpr const char* kCopiedTitle = "Copied";
    static constexpr const char* kSnapshotSavedTitle = "Snapshot Saved";
    static constexpr const char* kMailSnapshotLine = "Snapshot to attach: %1";

    Sharing(QWidget* parent, Settings& settings, Services services = {});
    Sharing(const Sharing&) = delete;
    Sharing& operator=(const Sharing&) = delete;

    // The process-wide sharing, made at the first call with that call's
    // screen, settings and services; later calls get it as it is.
    static Sharing& getInstance(QWidget* parent, Settings& settings, Services services = {});

    QWidget* parent() const { return m_parent; }
    const QString& scoreMessage() const { return m_scoreMessage; }
    const QImage& scoreImage() const { return m_scoreImage; }

    // Builds the share text and snapshot from the score and picture and sends
    // them through the chosen service; an unknown service or option sends nothing.
    void sendScore(const QString& score, const QImage& image);
    // A text for other screens: to the clipboard, with a toast.
    void sendMessageWithText(const QString& text);
    void shareAccount(const LiveStreamAccount& account);

    void sendMessage();
    void tweetMessage();
    void facebookPostMessage();
    void sendMail();
    void userSelect();

private:
    // Saves the share's snapshot beside the user's pictures; the path, or
    // empty when there is none or it failed (an alert says why).
    QString saveSnapshot();
    void openSocial(const QUrl& link);
    QString recipientsNote() const;

    QPointer<QWidget> m_parent;
    Settings& m_settings;
    Services m_services;
    QString m_scoreMessage;
    QImage m_scoreImage;
};
