#pragma once
#include <QString>

// The text that offers a live-stream account to another device: a sentence
// and the account's app link (LiveStreamAccountLink).
class AccountShareText {
public:
    AccountShareText() = delete;
    static constexpr const char* kLead = "Tap link to add live stream account to Vardlo: ";
    static QString forLink(const QString& appLink) { return QString::fromUtf8(kLead) + appLink; }
};
