#include "live/TQLiveStreamInfo.h"

#include "app/LiveStreamAccount.h"

#include <QUrl>

TQLiveStreamInfo TQLiveStreamInfo::fromAccount(const LiveStreamAccount& account) {
    TQLiveStreamInfo info;
    QUrl url(account.streamUrlString());
    if (url.isValid() && !url.userInfo().isEmpty()) {
        url.setUserInfo(QString());
        info.url = url.toString();
    } else {
        info.url = account.streamUrlString();
    }
    info.username = account.username;
    info.password = account.password;
    info.authMode = account.authType;
    return info;
}
