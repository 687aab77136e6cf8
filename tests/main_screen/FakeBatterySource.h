#pragma once
#include "main_screen/BatterySource.h"

// A battery the test sets; each change is announced like the real one.
class FakeBatterySource final : public BatterySource {
    Q_OBJECT
public:
    using BatterySource::BatterySource;
    BatteryStatus status() const override { return m_status; }
    void set(const BatteryStatus& status) {
        m_status = status;
        emit batteryLevelDidChange();
        emit batteryStateDidChange();
    }

private:
    BatteryStatus m_status;
};
