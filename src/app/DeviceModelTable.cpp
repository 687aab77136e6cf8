/*
 * Looks device model identifiers up in static tables: a name table, a list of simulator
 * identifiers, a list of models with a notch, and a camera table of back and front resolution
 * lists. Rows of the name and camera tables keep their identifiers in one space-separated text,
 * which contains() splits again on every lookup. A lookup scans rows in order, and the first row
 * that lists the identifier wins. Nothing is cached or sorted, so every call is a linear scan.
 * allIdentifiers flattens the name table so the data can be checked.
 */
#include "app/DeviceModelTable.h"

#include <algorithm>

namespace {

// Identifiers are separated by single spaces.
struct ModelRow {
    // The text is split on each single space with empty parts kept, so a doubled or trailing space
    // adds an empty entry that matches only an empty identifier.
    const char* identifiers;
    // Returned as the marketing name. Some names sit on two rows with one identifier each, which
    // gives the same lookups as one row listing both.
    const char* name;
};

// One row per model; a row names several identifiers where they share a name.
const ModelRow kModels[] = {
    {"iPhone1,1", "iPhone 1G"},
    {"iPhone1,2", "iPhone 3G"},
    {"iPhone2,1", "iPhone 3GS"},
    {"iPhone3,1", "iPhone 4 (GSM)"},
    {"iPhone3,3", "iPhone 4 (CDMA)"},
    {"iPhone4,1", "iPhone 4S"},
    {"iPhone5,1", "iPhone 5 (GSM)"},
    {"iPhone5,2", "iPhone 5 (GSM+CDMA)"},
    {"iPhone5,3 iPhone5,4", "iPhone 5c"},
    {"iPhone6,1 iPhone6,2", "iPhone 5s"},
    {"iPhone7,1", "iPhone 6 Plus"},
    {"iPhone7,2", "iPhone 6"},
    {"iPhone8,1", "iPhone 6s"},
    {"iPhone8,2", "iPhone 6s Plus"},
    {"iPhone8,4", "iPhone SE"},
    {"iPhone9,1", "iPhone 7"},
    {"iPhone9,3", "iPhone 7"},
    {"iPhone9,2", "iPhone 7 Plus"},
    {"iPhone9,4", "iPhone 7 Plus"},
    {"iPhone10,1 iPhone10,4", "iPhone 8"},
    {"iPhone10,2 iPhone10,5", "iPhone 8 Plus"},
    {"iPhone10,3 iPhone10,6", "iPhone X"},
    {"iPhone11,2", "iPhone XS"},
    {"iPhone11,4 iPhone11,6", "iPhone XS Max"},
    {"iPhone11,8", "iPhone XR"},
    {"iPhone12,1", "iPhone 11"},
    {"iPhone12,3", "iPhone 11 Pro"},
    {"iPhone12,5", "iPhone 11 Pro Max"},
    {"iPhone12,8", "iPhone SE 2"},
    {"iPhone13,1", "iPhone 12 Mini"},
    {"iPhone13,2", "iPhone 12"},
    {"iPhone13,3", "iPhone 12 Pro"},
    {"iPhone13,4", "iPhone 12 Pro Max"},
    {"iPhone14,2", "iPhone 13 Pro"},
    {"iPhone14,3", "iPhone 13 Pro Max"},
    {"iPhone14,4", "iPhone 13 Mini"},
    {"iPhone14,5", "iPhone 13"},
    {"iPhone14,6", "iPhone SE 3rd Gen"},
    {"iPhone14,7", "iPhone 14"},
    {"iPhone14,8", "iPhone 14 Plus"},
    {"iPhone15,2", "iPhone 14 Pro"},
    {"iPhone15,3", "iPhone 14 Pro Max"},
    {"iPhone15,4", "iPhone 15"},
    {"iPhone15,5", "iPhone 15 Plus"},
    {"iPhone16,1", "iPhone 15 Pro"},
    {"iPhone16,2", "iPhone 15 Pro Max"},

    {"iPod1,1", "iPod Touch 1G"},
    {"iPod2,1", "iPod Touch 2G"},
    {"iPod3,1", "iPod Touch 3G"},
    {"iPod4,1", "iPod Touch 4G"},
    {"iPod5,1", "iPod Touch 5G"},
    {"iPod7,1", "iPod Touch 6G"},
    {"iPod9,1", "iPod Touch 7G"},

    {"iPad1,1", "iPad"},
    {"iPad2,1 iPad2,4", "iPad 2 (WiFi)"},
    {"iPad2,2", "iPad 2 (GSM)"},
    {"iPad2,3", "iPad 2 (CDMA)"},
    {"iPad2,5", "iPad Mini (WiFi)"},
    {"iPad2,6", "iPad Mini (GSM)"},
    {"iPad2,7", "iPad Mini (GSM+CDMA)"},
    {"iPad3,1", "iPad 3 (WiFi)"},
    {"iPad3,2", "iPad 3 (GSM+CDMA)"},
    {"iPad3,3", "iPad 3 (GSM)"},
    {"iPad3,4", "iPad 4 (WiFi)"},
    {"iPad3,5", "iPad 4 (GSM)"},
    {"iPad3,6", "iPad 4 (GSM+CDMA)"},
    {"iPad4,1", "iPad Air (WiFi)"},
    {"iPad4,2 iPad4,3", "iPad Air (Cellular)"},
    {"iPad4,4", "iPad Mini 2 (WiFi)"},
    {"iPad4,5 iPad4,6", "iPad Mini 2 (Cellular)"},
    {"iPad4,7", "iPad Mini 3 (WiFi)"},
    {"iPad4,8 iPad4,9", "iPad Mini 3 (Cellular)"},
    {"iPad5,1", "iPad Mini 4 (WiFi)"},
    {"iPad5,2", "iPad Mini 4 (Cellular)"},
    {"iPad5,3", "iPad Air 2 (WiFi)"},
    {"iPad5,4", "iPad Air 2 (Cellular)"},
    {"iPad6,3", "iPad Pro 9.7-inch (WiFi)"},
    {"iPad6,4", "iPad Pro 9.7-inch (Cellular)"},
    {"iPad6,7", "iPad Pro 12.9-inch (WiFi)"},
    {"iPad6,8", "iPad Pro 12.9-inch (Cellular)"},
    {"iPad6,11", "iPad 5th Gen (WiFi)"},
    {"iPad6,12", "iPad 5th Gen (Cellular)"},
    {"iPad7,1", "iPad Pro 12.9-inch 2 (WiFi)"},
    {"iPad7,2", "iPad Pro 12.9-inch 2 (Cellular)"},
    {"iPad7,3", "iPad Pro 10.5-inch (WiFi)"},
    {"iPad7,4", "iPad Pro 10.5-inch (Cellular)"},
    {"iPad7,5", "iPad 6th Gen (WiFi)"},
    {"iPad7,6", "iPad 6th Gen (Cellular)"},
    {"iPad7,11", "iPad 7th Gen (WiFi)"},
    {"iPad7,12", "iPad 7th Gen (Cellular)"},
    {"iPad8,1", "iPad Pro 11-inch (WiFi)"},
    {"iPad8,2", "iPad Pro 11-inch (WiFi, 1TB)"},
    {"iPad8,3", "iPad Pro 11-inch (Cellular)"},
    {"iPad8,4", "iPad Pro 11-inch (Cellular, 1TB)"},
    {"iPad8,5", "iPad Pro 12.9-inch 3 (WiFi)"},
    {"iPad8,6", "iPad Pro 12.9-inch 3 (WiFi, 1TB)"},
    {"iPad8,7", "iPad Pro 12.9-inch 3 (Cellular)"},
    {"iPad8,8", "iPad Pro 12.9-inch 3 (Cellular, 1TB)"},
    {"iPad8,9", "iPad Pro 11-inch 2 (WiFi)"},
    {"iPad8,10", "iPad Pro 11-inch 2 (Cellular)"},
    {"iPad8,11", "iPad Pro 12.9-inch 4 (WiFi)"},
    {"iPad8,12", "iPad Pro 12.9-inch 4 (Cellular)"},
    {"iPad11,1", "iPad Mini 5 (WiFi)"},
    {"iPad11,2", "iPad Mini 5 (Cellular)"},
    {"iPad11,3", "iPad Air 3 (WiFi)"},
    {"iPad11,4", "iPad Air 3 (Cellular)"},
    {"iPad11,6", "iPad 8th Gen (WiFi)"},
    {"iPad11,7", "iPad 8th Gen (Cellular)"},
    {"iPad12,1", "iPad 9th Gen (WiFi)"},
    {"iPad12,2", "iPad 9th Gen (Cellular)"},
    {"iPad13,1", "iPad Air 4th Gen (WiFi)"},
    {"iPad13,2", "iPad Air 4th Gen (WiFi+Cellular)"},
    {"iPad13,4 iPad13,5", "iPad Pro 11 inch 3rd Gen (WiFi)"},
    {"iPad13,6 iPad13,7", "iPad Pro 11 inch 3rd Gen (WiFi+Cellular)"},
    {"iPad13,8 iPad13,9", "iPad Pro 12.9 inch 5th Gen (WiFi)"},
    {"iPad13,10 iPad13,11", "iPad Pro 12.9 inch 5th Gen (WiFi+Cellular)"},
    {"iPad13,16", "iPad Air 5th Gen (WiFi)"},
    {"iPad13,17", "iPad Air 5th Gen (WiFi+Cellular)"},
    {"iPad13,18 iPad13,19", "iPad 10th Gen"},
    {"iPad14,1", "iPad Mini 6th Gen (WiFi)"},
    {"iPad14,2", "iPad Mini 6th Gen (WiFi+Cellular)"},
    {"iPad14,3 iPad14,4", "iPad Pro 11 inch 4th Gen"},
    {"iPad14,5 iPad14,6", "iPad Pro 12.9 inch 6th Gen"},
};

// Whole identifiers compared one by one; these entries are never split.
const char* const kSimulators[] = {"i386", "x86_64"};

// A flat list kept apart from kModels, so a model with a notch has to be listed here as well as in
// the name table for hasNotch to report it.
const char* const kNotched[] = {
    "iPhone10,3", "iPhone10,6", "iPhone11,2", "iPhone11,4", "iPhone11,6", "iPhone11,8", "iPhone12,3",
    "iPhone12,5", "iPhone13,1", "iPhone13,2", "iPhone13,3", "iPhone13,4", "iPhone14,2", "iPhone14,3",
    "iPhone14,4", "iPhone14,5", "iPhone14,6", "iPhone14,7", "iPhone14,8", "iPhone15,2", "iPhone15,3",
    "iPhone15,4", "iPhone15,5", "iPhone16,1", "iPhone16,2",
};

// Identifiers are space-separated as in ModelRow. back and front each hold one comma-separated
// list of WxH sizes.
struct CameraRow {
    const char* identifiers;
    const char* back;
    const char* front;
};

// Shared lists used by several camera rows; each runs from the largest size down, for example
// 4032x3024 first in kBack12MP. The inline list of one row does not keep that order, so order is
// not a rule of the table.
const char* const kBack8MP = "3264x2448,1920x1080,1280x720,640x480,480x360,192x144";
const char* const kBack12MP = "4032x3024,1920x1080,1280x720,640x480,480x360,192x144";
const char* const kBack5MP = "2592x1936,1920x1080,1280x720,640x480,480x360,192x144";
const char* const kFrontVGA = "640x480,480x360,192x144";
const char* const kFront1280 = "1280x960,1280x720,640x480,480x360,192x144";

// Only identifiers listed here have camera data. Any other identifier, even one with a name in
// kModels, gets an empty text, and because the scan stops at the first matching row, a second row
// listing the same identifier would never be read.
const CameraRow kCameras[] = {
    {"iPhone4,1", kBack8MP, kFrontVGA},
    {"iPhone5,1 iPhone5,2 iPhone5,3 iPhone5,4 iPhone6,1 iPhone6,2 iPhone7,1 iPhone7,2 iPod7,1",
     kBack8MP, kFront1280},
    {"iPhone8,1 iPhone8,2", kBack12MP, kFront1280},
    {"iPad2,1 iPad2,2 iPad2,3 iPad2,4", "1280x720,960x720,480x360,192x144,640x480", kFrontVGA},
    {"iPad3,1 iPad3,2 iPad3,3", kBack5MP, kFrontVGA},
    {"iPad3,4 iPad3,5 iPad3,6 iPad4,1 iPad4,2 iPad4,3 iPad4,4 iPad4,5 iPad4,6 iPad4,7 iPad4,8 iPod5,1",
     kBack5MP, kFront1280},
    {"iPad5,3 iPad5,4", kBack8MP, kFront1280},
};

bool contains(const char* identifiers, const QString& identifier) {
    // Only an exact, case-sensitive match of a whole entry counts. For example, "iPhone1" does not
    // match the row "iPhone1,1".
    return QString::fromLatin1(identifiers).split(QLatin1Char(' ')).contains(identifier);
}

}  // namespace

// Returns the name of the first row listing the identifier. An identifier missing from every row
// gives nothing, and a caller can then fall back to the raw identifier.
std::optional<QString> DeviceModelTable::marketingName(const QString& identifier) {
    for (const ModelRow& row : kModels) {
        if (contains(row.identifiers, identifier)) return QString::fromLatin1(row.name);
    }
    return std::nullopt;
}

bool DeviceModelTable::isSimulator(const QString& identifier) {
    // The identifier is compared as given, with no trimming or change of case.
    return std::any_of(std::begin(kSimulators), std::end(kSimulators),
                       [&](const char* id) { return identifier == QLatin1String(id); });
}

bool DeviceModelTable::hasNotch(const QString& identifier) {
    // Only kNotched is consulted, so an identifier can report a notch and still have no name or
    // camera row.
    return std::any_of(std::begin(kNotched), std::end(kNotched),
                       [&](const char* id) { return identifier == QLatin1String(id); });
}

QString DeviceModelTable::cameraResolutions(const QString& identifier, bool front) {
    for (const CameraRow& row : kCameras) {
        // front picks the row's second list and otherwise its first; both come from the same
        // matching row.
        if (contains(row.identifiers, identifier)) return QString::fromLatin1(front ? row.front : row.back);
    }
    return {};
}

QStringList DeviceModelTable::allIdentifiers() {
    QStringList all;
    for (const ModelRow& row : kModels) {
        // Identifiers come out in table order, with each multi-identifier row expanded in place.
        // An identifier listed on two rows would appear twice.
        all.append(QString::fromLatin1(row.identifiers).split(QLatin1Char(' ')));
    }
    return all;
}
