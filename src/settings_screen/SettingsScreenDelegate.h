#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class SettingsScreenController;

// The questions the settings screen asks, and what it reports. Every
// operation has a do-nothing default.
class SettingsScreenDelegate {
public:
    virtual ~SettingsScreenDelegate() = default;
    // The user changed a value (already stored in user defaults).
    virtual void appSettingDidChange(SettingsScreenController&, const QString& /*key*/, const QVariant& /*value*/) {}
    virtual void buttonTapped(SettingsScreenController&, const QString& /*key*/) {}
    virtual QStringList multiValueTitles(const QString& /*key*/) const { return {}; }
    virtual QVariantList multiValueValues(const QString& /*key*/) const { return {}; }
    // Whether a choice its page lists is offered on this machine.
    virtual bool offersChoice(const QString& /*key*/, const QVariant& /*value*/) const { return true; }
    // The screen was closed with Done (or Escape, or its window's close button).
    virtual void settingsViewControllerDidEnd(SettingsScreenController&) {}
};
