#pragma once
#include "app/SettingsTypes.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

// What a score share says and shows, from the sharing settings: the share
// text and snapshot by option, the bodies each service sends, and the
// recipients. Pure functions, so every combination can be checked.
class ShareTexts {
public:
    ShareTexts() = delete;

    static constexpr const char* kMailSubject = "Score Update";

    // The sharing message and the score ("message score") or the message
    // alone, by option; none for an option the settings do not know.
    static std::optional<QString> shareText(int option, const QString& message, const QString& score);
    // Whether the option sends a snapshot with the text.
    static bool optionHasSnapshot(int option);
    // The picture scaled, up or down, to fit inside a square of `side`
    // pixels with its aspect kept; null for a null picture.
    static QImage snapshot(const QImage& image, int64_t side);

    // The text message: the share text, and the link on its own line when there is one.
    static QString messageBody(const QString& scoreMessage, const QString& sharingUrl);
    // The share sheet's text: as the message, but the link only when it is a link.
    static QString shareSheetText(const QString& scoreMessage, const QString& sharingUrl);
    // A link the share sheet accepts: absolute, with a scheme and a host or path.
    static bool isLink(const QString& text);

    // The contact list split at commas and semicolons, each trimmed, blanks dropped.
    static QStringList recipients(const QString& contactList);
};
