#pragma once
#include "app/LiveStreamAccount.h"
#include "app/StoredText.h"

#include <QString>
#include <QUrl>

// The text form of one live-stream account in the application's own URL
// scheme: "vardlo://app/v1?service=…&name=…&link=…&key=…&video=…&audio=…".
// Every value is percent-encoded, so nothing inside a name, link or key can
// change the link's structure. Reading is for links from anywhere (another
// program can fire the scheme handler): everything is checked and bounded,
// and a refused link says why.
class LiveStreamAccountLink {
public:
    // The longest name, stream key, user name and password a link carries: the
    // longest the account's fields keep.
    static constexpr qsizetype kMaxValueLength = StoredText::kAccountText;
    // The longest server link: a field's text and its final "/", or a link that
    // older versions kept percent-encoded (a character of the field as up to nine).
    static constexpr qsizetype kMaxServerLinkLength = 9 * StoredText::kAccountText + 1;
    // The longest link read: every value of the longest, percent-encoded (a
    // UTF-16 unit as at most nine characters, an already encoded server link's
    // "%" as three), and room for the item names and numbers. Links that
    // linkForAccount() writes for any account the fields allow are shorter.
    static constexpr qsizetype kMaxLinkLength = 4 * 9 * kMaxValueLength + 3 * kMaxServerLinkLength + 256;

    static constexpr const char* kInvalidTitle = "Error";
    static constexpr const char* kInvalidMessage =
        "Invalid link. Make sure the link was created with the latest version of Vardlo or you are using the latest "
        "web version.";
    static constexpr double kInvalidToastSeconds = 10.0;

    // The account's link. The stream key goes in only when asked for: anyone
    // holding a link with the key can stream to the account.
    static QString linkForAccount(const LiveStreamAccount& account, bool includeKey);

    struct Reading {
        enum class Outcome { NotAnAccountLink, Refused, Accepted };
        Outcome outcome = Outcome::NotAnAccountLink;
        LiveStreamAccount account;  // Accepted only
        // What the link holds of the account's secrets: a link is shared
        // without its key unless the user asked for it.
        bool carriesKey = false;
        bool carriesCredentials = false;  // an RTMP user name and password
        QString title;                    // Refused: the toast's title and message
        QString message;

        // The account a confirmed link leaves where `existing` (the account of
        // the same name) was: what the link carries replaces; a stream key or
        // credentials it does not carry stay, as do the fields no link carries.
        LiveStreamAccount appliedTo(const LiveStreamAccount& existing) const;
    };
    // Host "app" and path "/v1"; other links are not account links and are ignored.
    // The scheme handler asks this of the text as received, as read() does.
    static bool isAccountLink(const QString& link);
    // Reads the text exactly as it was received: a broken escape anywhere is
    // an invalid link, never a different link.
    static Reading read(const QString& link);

    // True when the text holds only characters an account's fields keep
    // (AccountText): none that could rearrange or hide what a question built
    // from it shows.
    static bool showsAsWritten(const QString& text);
};
