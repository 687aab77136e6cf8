#pragma once
#include <QString>
#include <cstdint>

// Keeps the screen from blanking while Vardlo is active (the desktop's
// screen saver inhibition over D-Bus, where the service exists).
class IdleInhibitor {
public:
    virtual ~IdleInhibitor() = default;
    virtual void setIdleTimerDisabled(bool disabled) = 0;
    virtual bool idleTimerDisabled() const = 0;
};

class ScreenSaverIdleInhibitor final : public IdleInhibitor {
public:
    ~ScreenSaverIdleInhibitor() override;
    void setIdleTimerDisabled(bool disabled) override;
    bool idleTimerDisabled() const override { return m_disabled; }

private:
    bool m_disabled = false;
    uint32_t m_cookie = 0;
    bool m_haveCookie = false;
};
