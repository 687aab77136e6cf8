#pragma once
#include "settings_screen/SettingsEntry.h"
#include "settings_screen/SettingsValueSource.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

class SettingsScreenDelegate;
class UserDefaults;

// The settings screen without widgets: the pages of a folder of property
// lists, the navigation through their child panes, the hidden entries and
// subtitles, and the user's edits, stored into user defaults and reported to
// the delegate. Lives on the GUI thread; the delegate is not owned.
class SettingsScreenController final : public QObject, public SettingsValueSource {
    Q_OBJECT
public:
    SettingsScreenController(UserDefaults& defaults, QString pagesFolder, QObject* parent = nullptr);

    void setDelegate(SettingsScreenDelegate* delegate) { m_delegate = delegate; }

    // Navigation: page names without ".plist"; the first is "Root".
    const QStringList& pageStack() const { return m_stack; }
    QString currentPage() const { return m_stack.last(); }
    std::vector<SettingsEntry> entries(const QString& page) const;
    QString title(const QString& page) const;
    void openChild(const QString& page);
    // Back one page; nothing on the first one.
    void goBack();
    // Back to the first page (each opening starts there).
    void reset();

    // SettingsValueSource
    QVariant value(const QString& key) const override;
    void userChanged(const QString& key, const QVariant& value) override;
    QSet<QString> hiddenKeys() const override { return m_hidden; }
    QStringList multiValueTitles(const QString& key) const override;
    QVariantList multiValueValues(const QString& key) const override;
    bool offersChoice(const QString& key, const QVariant& value) const override;
    QString subtitle(const QString& key) const override { return m_subtitles.value(key); }

    void setHiddenKeys(const QSet<QString>& keys, bool animated);
    void setSubtitle(const QString& key, const QString& text);
    // A line the window shows above every page (none when empty).
    QString notice() const { return m_notice; }
    void setNotice(const QString& text);
    void tapButton(const QString& key);
    // Values were written to user defaults by someone else than the user: redraw.
    void reloadValues() { emit valuesChanged(); }
    // Done, Escape and closing the window all end here.
    void done();

    UserDefaults& defaults() const { return m_defaults; }

signals:
    void pageStackChanged();
    void hiddenKeysChanged(bool animated);
    void valuesChanged();
    void finished();

private:
    QString pagePath(const QString& page) const;

    UserDefaults& m_defaults;
    const QString m_folder;
    SettingsScreenDelegate* m_delegate = nullptr;
    QStringList m_stack{QStringLiteral("Root")};
    QSet<QString> m_hidden;
    QHash<QString, QString> m_subtitles;
    QString m_notice;
};
