#pragma once
#include <QString>

class Settings;

// The support dump of every setting, in fixed sections. It never prints a
// password or a stream key, nor the user information typed into a link.
class SettingsDump {
public:
    static QString settingsString(const Settings& settings, const QString& boardDump);
    static QString videoQualityName(int64_t quality);
    static QString audioQualityName(int64_t quality);
};
