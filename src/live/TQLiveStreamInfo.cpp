/*
 * Builds one stream start's details from an account, with user information stripped from the URL
 * so the credentials travel only in username and password.
 */
#include "live/TQLiveStreamInfo.h"

#include "app/LiveStreamAccount.h"
#include "app/UrlText.h"

TQLiveStreamInfo TQLiveStreamInfo::fromAccount(const LiveStreamAccount& account) {
    TQLiveStreamInfo info;
    info.url = urlWithoutCredentials(account.streamUrlString());
    info.username = account.username;
    info.password = account.password;
    info.authMode = account.authType;
    return info;
}

QString TQLiveStreamInfo::urlWithoutCredentials(const QString& url) {
    return UrlText::withoutCredentials(url);
}
