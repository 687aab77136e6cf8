#include "settings_screen/SettingsEntry.h"

#include "platform/SettingsPages.h"

#include <QFile>
#include <QHash>

namespace {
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

QVariantMap readRoot(const QString& pageFile) {
    QFile file(pageFile);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return SettingsPages::parsePropertyList(file.readAll()).toMap();
}
}  // namespace

std::vector<SettingsEntry> SettingsEntry::readPage(const QString& pageFile) {
    std::vector<SettingsEntry> entries;
    for (const QVariant& item : SettingsPages::specifiers(pageFile)) {
        const QVariantMap spec = item.toMap();
        const auto kind = kinds().constFind(spec.value("Type").toString());
        if (kind == kinds().constEnd()) continue;
        SettingsEntry entry;
        entry.kind = *kind;
        entry.key = spec.value("Key").toString();
        entry.title = spec.value("Title").toString();
        entry.footer = spec.value("FooterText").toString();
        entry.defaultValue = spec.value("DefaultValue");
        for (const QVariant& title : spec.value("Titles").toList()) entry.titles << title.toString();
        entry.values = spec.value("Values").toList();
        entry.file = spec.value("File").toString();
        entry.secure = spec.value("IsSecure").toBool();
        const QString keyboard = spec.value("KeyboardType").toString();
        entry.numeric = keyboard == "DecimalPad" || keyboard == "NumberPad";
        // Choices need one value per title; a page that disagrees keeps the shorter list.
        if (entry.kind == Kind::MultiValue && entry.titles.size() != entry.values.size()) {
            const qsizetype n = std::min(entry.titles.size(), entry.values.size());
            entry.titles = entry.titles.mid(0, n);
            entry.values = entry.values.mid(0, n);
        }
        if ((entry.kind != Kind::Group && entry.kind != Kind::ChildPane) && entry.key.isEmpty()) continue;
        if (entry.kind == Kind::ChildPane && entry.file.isEmpty()) continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

QString SettingsEntry::pageTitle(const QString& pageFile) {
    return readRoot(pageFile).value("Title").toString();
}
