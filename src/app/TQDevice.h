#pragma once
#include <QString>

// Facts about the machine Vardlo runs on. Class operations only.
class TQDevice {
public:
    TQDevice() = delete;
    static QString osVersion();
    static QString appVersion();
    static QString buildVersion();  // "<appVersion>.<build number>"
    static bool uiOrientationIsLandscape();
};
