#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The phone and tablet model tables: marketing names, the models with a
// screen notch and the cameras' resolution lists. Plain data; identifiers are
// compared exactly.
class DeviceModelTable {
public:
    DeviceModelTable() = delete;

    // The marketing name of a model identifier; nothing when the table has no row.
    static std::optional<QString> marketingName(const QString& identifier);
    // Identifiers that stand for a simulator; they name the machine itself.
    static bool isSimulator(const QString& identifier);
    static bool hasNotch(const QString& identifier);
    // Comma-separated "WxH" texts; empty for a model without a row.
    static QString cameraResolutions(const QString& identifier, bool front);

    // Every identifier of the name table (for checking the data).
    static QStringList allIdentifiers();
};
