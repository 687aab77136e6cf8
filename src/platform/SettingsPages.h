#pragma once
#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// Reader of the settings pages: XML property lists whose "PreferenceSpecifiers"
// array describes one item per entry (Key, DefaultValue, Type, Title, Titles,
// Values, ...). The same reader feeds default registration and the settings dialog.
class SettingsPages {
public:
    // The six pages, in the order their defaults are registered (a later page wins).
    static const QStringList& pageNames();
    // The folder the application's pages are packaged in (a Qt resource folder).
    static QString bundleFolder();

    // Parses an XML property list; a failure, saying why, when the text is not
    // a well-formed property list.
    static Result<QVariant> parsePropertyList(const QByteArray& xml);
    // The page's "PreferenceSpecifiers"; empty when the page is missing or malformed.
    static QVariantList specifiers(const QString& pageFile);
    // Adds every Key/DefaultValue pair of one page to `into`; entries without
    // either are skipped. Returns false when the page could not be read.
    static bool loadDefaults(QVariantMap& into, const QString& pageFile);
};
