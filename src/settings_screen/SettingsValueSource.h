#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// What a settings page reads its values from and writes the user's edits to:
// user defaults for the pages, an account's fields for an account pane.
class SettingsValueSource {
public:
    virtual ~SettingsValueSource() = default;
    virtual QVariant value(const QString& key) const = 0;
    // An edit made by the user; reactions to changed keys run from here only.
    virtual void userChanged(const QString& key, const QVariant& value) = 0;
    virtual QSet<QString> hiddenKeys() const = 0;
    // Choices the page does not list itself (filled in at run time); empty: the page's own.
    virtual QStringList multiValueTitles(const QString&) const { return {}; }
    virtual QVariantList multiValueValues(const QString&) const { return {}; }
    // Whether a choice the page lists is offered here: a page lists every
    // value, and a machine may support only some.
    virtual bool offersChoice(const QString&, const QVariant&) const { return true; }
    virtual QString subtitle(const QString&) const { return {}; }
    // True for the fields of an account's texts: they take the characters
    // AccountText allows, up to StoredText::kAccountText units.
    virtual bool isAccountText(const QString&) const { return false; }
};
