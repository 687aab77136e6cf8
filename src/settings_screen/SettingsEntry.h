#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <vector>

// One entry of a settings page, read from its property-list item. The kind
// says how the dialog draws it; an item of an unknown type is left out.
struct SettingsEntry {
    enum class Kind { Group, Toggle, MultiValue, TextField, TitleValue, ChildPane, Button, AccountList };

    Kind kind = Kind::Group;
    QString key;  // may be empty for groups and child panes
    QString title;
    QString footer;
    QVariant defaultValue;
    QStringList titles;   // multi-value choices
    QVariantList values;  // multi-value values, one per title
    QString file;         // child pane: the page it opens, without ".plist"
    bool secure = false;  // text shown masked, with a "Show" action
    bool numeric = false; // text field for a number

    // The page's entries; `pageFile` is a path to a property list.
    static std::vector<SettingsEntry> readPage(const QString& pageFile);
    // The page's own title ("Title" beside "PreferenceSpecifiers").
    static QString pageTitle(const QString& pageFile);
};
