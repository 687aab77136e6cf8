/*
 * Keeps the settings screen's page stack over a folder of property lists and passes values between
 * user defaults, the delegate and the dialog. Pages are read fresh from their files on each call;
 * edits are stored first and then reported to the delegate, and the setters emit their signals
 * only when something changed, which drives the dialog's redraws.
 */
#include "settings_screen/SettingsScreenController.h"

#include "platform/UserDefaults.h"
#include "settings_screen/SettingsScreenDelegate.h"

#include <QDir>
#include <QFile>

SettingsScreenController::SettingsScreenController(UserDefaults& defaults, QString pagesFolder, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_folder(std::move(pagesFolder)) {}

// Example: page "Advanced" in folder F gives F/Advanced.plist.
QString SettingsScreenController::pagePath(const QString& page) const {
    return QDir(m_folder).filePath(page + QStringLiteral(".plist"));
}

std::vector<SettingsEntry> SettingsScreenController::entries(const QString& page) const {
    return SettingsEntry::readPage(pagePath(page));
}

QString SettingsScreenController::title(const QString& page) const {
    // The first page is the screen itself.
    const QString title = page == m_stack.first() ? QString() : SettingsEntry::pageTitle(pagePath(page));
    // Either page falls back to "Settings": the first one always, any other when its file has no
    // title.
    return title.isEmpty() ? QStringLiteral("Settings") : title;
}

void SettingsScreenController::openChild(const QString& page) {
    // Only pages of the folder: a name cannot walk out of it.
    if (page.isEmpty() || page.contains('/') || page.contains('\\') || !QFile::exists(pagePath(page))) return;
    m_stack << page;
    emit pageStackChanged();
}

void SettingsScreenController::goBack() {
    // The bottom of the stack is never removed, so currentPage always has a page to return.
    if (m_stack.size() <= 1) return;
    m_stack.removeLast();
    emit pageStackChanged();
}

void SettingsScreenController::reset() {
    // A single page is always Root, since only reset replaces the bottom; no signal is sent then.
    if (m_stack.size() == 1) return;
    m_stack = QStringList{QStringLiteral("Root")};
    emit pageStackChanged();
}

QVariant SettingsScreenController::value(const QString& key) const {
    return m_defaults.objectForKey(key);
}

void SettingsScreenController::userChanged(const QString& key, const QVariant& value) {
    if (key.isEmpty()) return;
    // Stored before the delegate hears of it, so the delegate reads the new value back.
    m_defaults.setObject(key, value);
    if (m_delegate) m_delegate->appSettingDidChange(*this, key, value);
}

QStringList SettingsScreenController::multiValueTitles(const QString& key) const {
    return m_delegate ? m_delegate->multiValueTitles(key) : QStringList();
}

QVariantList SettingsScreenController::multiValueValues(const QString& key) const {
    return m_delegate ? m_delegate->multiValueValues(key) : QVariantList();
}

bool SettingsScreenController::offersChoice(const QString& key, const QVariant& value) const {
    // Without a delegate, every listed choice is offered.
    return !m_delegate || m_delegate->offersChoice(key, value);
}

void SettingsScreenController::setHiddenKeys(const QSet<QString>& keys, bool animated) {
    if (keys == m_hidden) return;
    m_hidden = keys;
    emit hiddenKeysChanged(animated);
}

void SettingsScreenController::setSubtitle(const QString& key, const QString& text) {
    // A missing key reads as empty, so setting an empty subtitle for a new key emits nothing.
    if (m_subtitles.value(key) == text) return;
    m_subtitles.insert(key, text);
    emit valuesChanged();
}

void SettingsScreenController::setNotice(const QString& text) {
    if (m_notice == text) return;
    m_notice = text;
    emit valuesChanged();
}

void SettingsScreenController::tapButton(const QString& key) {
    if (m_delegate) m_delegate->buttonTapped(*this, key);
}

void SettingsScreenController::done() {
    // The delegate reacts before finished is emitted.
    if (m_delegate) m_delegate->settingsViewControllerDidEnd(*this);
    emit finished();
}
