/*
 * Turns a settings page's property list into SettingsEntry values: readPage maps each specifier's
 * "Type" through a fixed table to a kind, copies its fields and drops items that cannot be drawn,
 * while pageTitle reads the list's root for its own title. Both read the file again on every call;
 * nothing is cached.
 */
#include "settings_screen/SettingsEntry.h"

#include "platform/SettingsPages.h"

#include <QFile>
#include <QHash>

namespace {
// Type strings with no row here make readPage skip the item.
const QHash<QString, SettingsEntry::Kind>& kinds() {
    static const QHash<QString, SettingsEntry::Kind> table{
        {"PSGroupSpecifier", SettingsEntry::Kind::Group},
        {"PSToggleSwitchSpecifier", SettingsEntry::Kind::Toggle},
        {"PSMultiValueSpecifier", SettingsEntry::Kind::MultiValue},
        {"PSTextFieldSpecifier", SettingsEntry::Kind::TextField},
        {"PSTitleValueSpecifier", SettingsEntry::Kind::TitleValue},
        {"PSChildPaneSpecifier", SettingsEntry::Kind::ChildPane},
        {"PSButtonSpecifier", SettingsEntry::Kind::Button},
        {"VDAccountListSpecifier", SettingsEntry::Kind::AccountList},
    };
    return table;
}

// An unreadable file or a list that fails to parse gives an empty map, so pageTitle then returns
// an empty title.
QVariantMap readRoot(const QString& pageFile) {
    QFile file(pageFile);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return SettingsPages::parsePropertyList(file.readAll()).valueOr(QVariant()).toMap();
}
}  // namespace

std::vector<SettingsEntry> SettingsEntry::readPage(const QString& pageFile) {
    std::vector<SettingsEntry> entries;
    for (const QVariant& specifier : SettingsPages::specifiers(pageFile)) {
        const QVariantMap item = specifier.toMap();
        const auto kind = kinds().constFind(item.value("Type").toString());
        if (kind == kinds().constEnd()) continue;
        SettingsEntry entry;
        entry.kind = *kind;
        entry.key = item.value("Key").toString();
        entry.title = item.value("Title").toString();
        entry.footer = item.value("FooterText").toString();
        entry.defaultValue = item.value("DefaultValue");
        for (const QVariant& title : item.value("Titles").toList()) entry.titles << title.toString();
        entry.values = item.value("Values").toList();
        entry.file = item.value("File").toString();
        entry.secure = item.value("IsSecure").toBool();
        const QString keyboard = item.value("KeyboardType").toString();
        // Any other keyboard type, or none, leaves a plain text field.
        entry.numeric = keyboard == "DecimalPad" || keyboard == "NumberPad";
        // Choices need one value per title; a page that disagrees keeps the shorter list.
        if (entry.kind == Kind::MultiValue && entry.titles.size() != entry.values.size()) {
            // Example: three titles and two values keep the first two of each.
            const qsizetype n = std::min(entry.titles.size(), entry.values.size());
            entry.titles = entry.titles.mid(0, n);
            entry.values = entry.values.mid(0, n);
        }
        // Only groups and child panes may go without a key; a child pane also needs the page it
        // opens.
        if ((entry.kind != Kind::Group && entry.kind != Kind::ChildPane) && entry.key.isEmpty()) continue;
        if (entry.kind == Kind::ChildPane && entry.file.isEmpty()) continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

QString SettingsEntry::pageTitle(const QString& pageFile) {
    return readRoot(pageFile).value("Title").toString();
}
