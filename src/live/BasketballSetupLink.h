#pragma once
#include "app/LiveStreamAccount.h"
#include "app/StoredText.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The partner basketball set-up link's query items, checked: team names of a
// bounded length, a game clock of at most 99:59, truth values, and an optional
// RTMP link ("rtmp[s]://host/application/key") that becomes the "Boxcast"
// account. A link from a web page is outside input: anything else is refused.
class BasketballSetupLink {
public:
    static constexpr int64_t kMaxResetTime = 99 * 60 + 59;
    // Its server link and key each fit an account's field, so the account's own
    // link (LiveStreamAccountLink) carries them.
    static constexpr qsizetype kMaxRtmpLinkLength = StoredText::kAccountText;

    struct Reading {
        bool accepted = false;
        QString title;  // refused: why
        QString message;
        QString home = QStringLiteral("HOME");
        QString away = QStringLiteral("AWAY");
        int64_t resetTime = 600;  // seconds
        bool showClock = true;
        bool showSettings = true;
        std::optional<LiveStreamAccount> account;
    };
    static Reading read(const QList<QPair<QString, QString>>& queryItems);
};
