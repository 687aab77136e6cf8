/*
 * Works out what a score share says and shows. Each function depends only on its arguments. The
 * option is switched on as an int, so a value no case names falls to the default.
 */
#include "media_library/ShareTexts.h"

#include <QRegularExpression>
#include <QUrl>

std::optional<QString> ShareTexts::shareText(int option, const QString& message, const QString& score) {
    switch (option) {
    case int(SharingOption::SharingOptionScoreOnly):
    // A message "Go team" and a score "3-2" give "Go team 3-2".
    case int(SharingOption::SharingOptionScoreAndPhoto): return QStringLiteral("%1 %2").arg(message, score);
    case int(SharingOption::SharingOptionPhotoOnly):
    case int(SharingOption::SharingOptionNoScoreOrPhoto): return message;
    // An unknown option gives no text, and the caller then sends nothing.
    default: return std::nullopt;
    }
}

bool ShareTexts::optionHasSnapshot(int option) {
    return option == int(SharingOption::SharingOptionPhotoOnly) ||
           option == int(SharingOption::SharingOptionScoreAndPhoto);
}

QImage ShareTexts::snapshot(const QImage& image, int64_t side) {
    if (image.isNull()) return {};
    if (side <= 0) return image;  // a size the settings cannot give: the picture as it is
    // The side is capped before the cast to int; 100000 becomes 16384, and a value beyond int's
    // range cannot wrap around.
    const int bounded = int(std::min<int64_t>(side, 16384));
    // The picture fits inside the square: 4000×3000 with a side of 800 gives 800×600.
    return image.scaled(QSize(bounded, bounded), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QString ShareTexts::messageBody(const QString& scoreMessage, const QString& sharingUrl) {
    // With no link, the body is the message alone, with no trailing line.
    if (sharingUrl.isEmpty()) return scoreMessage;
    return QStringLiteral("%1\n%2").arg(scoreMessage, sharingUrl);
}

QString ShareTexts::shareSheetText(const QString& scoreMessage, const QString& sharingUrl) {
    return isLink(sharingUrl) ? messageBody(scoreMessage, sharingUrl) : scoreMessage;
}

bool ShareTexts::isLink(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // "mailto:a@b" passes on its path; "example.org" has no scheme and fails.
    return url.isValid() && !url.scheme().isEmpty() && (!url.host().isEmpty() || !url.path().isEmpty());
}

QStringList ShareTexts::recipients(const QString& contactList) {
    QStringList out;
    // "," between addresses, or ";" as many mail programs write lists.
    for (const QString& part : contactList.split(QRegularExpression(QStringLiteral("[,;]"))))
        if (const QString address = part.trimmed(); !address.isEmpty()) out << address;
    return out;
}
