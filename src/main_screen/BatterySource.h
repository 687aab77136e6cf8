#pragma once
#include <QObject>
#include <optional>

// How the battery is being charged, by the values the screens use.
enum class BatteryState : int { Unknown = 0, Unplugged = 1, Charging = 2, Full = 3 };

struct BatteryStatus {
    bool present = false;          // false: no battery (a desktop); nothing is shown
    std::optional<double> level;   // 0..1; none when unknown
    BatteryState state = BatteryState::Unknown;
    bool operator==(const BatteryStatus&) const = default;
};

// The machine's battery as the screens see it. Signals come on the GUI thread.
class BatterySource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual BatteryStatus status() const = 0;

signals:
    // The level, or whether there is a battery at all, changed.
    void batteryLevelDidChange();
    void batteryStateDidChange();
};
