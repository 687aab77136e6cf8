#pragma once
#include "settings_screen/SettingsValueSource.h"

#include <QObject>
#include <QSet>
#include <QVariantMap>
#include <optional>

class SecretStore;
class Settings;
class UserDefaults;

// The live-stream account list of the settings screen: its rows, the
// selection entry's choices, and one account pane at a time. A pane edits a
// copy of its account's fields: the fields it shows follow its service type,
// a type change pre-fills the stream link and key last entered for that type,
// an unnamed pane takes a free name (the service's title, "Twitch 2" when
// "Twitch" is taken), an incomplete pane or one named like another account
// refuses to close. The pane knows its account by identifier, not by its
// place in the list: while it is open, another writer of the list (a link
// the user accepted) may change it, and the fields the user left alone
// follow the store (StoreFollowing). Closing a pane writes only the fields
// the user changed, over the account as stored then; an account removed
// meanwhile comes back only when the user changed something in its pane.
// The stream key and the password go to the SecretStore, never into the
// defaults file when a keyring keeps them. GUI thread; nothing owned.
class AccountListController final : public QObject, public SettingsValueSource {
    Q_OBJECT
public:
    AccountListController(UserDefaults& defaults, SecretStore& secrets, Settings& settings, QObject* parent = nullptr);

    // Rows: the account's name and the title of its service type.
    struct Row {
        QString name;
        QString service;
        QString identifier;  // the account's, which stays while the list moves
    };
    QList<Row> rows() const;
    // The selection entry's choices: the names, and their indices as values.
    QStringList selectionTitles() const;
    QVariantList selectionValues() const;

    // Panes. index: an account of the list; none: a new account.
    void openPane(std::optional<int> index);
    // The pane of the account with this identifier; a new account's when none has it.
    void openAccountPane(const QString& identifier);
    bool paneIsOpen() const { return m_pane.has_value(); }
    // Pre-fills after a type change, then says whether the pane is complete.
    bool mayClosePane();
    // Tidies and stores the pane when it may close; false (and the pane left
    // open) when it may not.
    bool closePane();
    // Leaves the pane without storing it.
    void discardPane();
    void removeAccount(int index);
    void removeAccountWithIdentifier(const QString& identifier);
    // The stored list changed: the rows are redrawn, and the open pane's
    // fields the user left alone take the stored values.
    void followStore();

    // The pane's fields (SettingsValueSource).
    QVariant value(const QString& key) const override;
    void userChanged(const QString& key, const QVariant& value) override;
    QSet<QString> hiddenKeys() const override { return m_hidden; }
    bool isAccountText(const QString& key) const override;

    static QSet<QString> hiddenKeysForType(int64_t type, int64_t selectedAccountType);
    // What a pane needs before it may close.
    static constexpr const char* kIncompleteTitle = "Account Incomplete";
    static constexpr const char* kIncompleteMessage =
        "An account needs a name, and all but YouTube API accounts a stream link and a stream key.";
    static constexpr const char* kNameTakenTitle = "Name Already Used";
    static constexpr const char* kNameTakenMessage =
        "Another account is already named \"%1\". Give this account a name of its own.";
    // Where the accounts' stream keys and passwords are kept, for the user.
    QString keyStorageText() const;
    static constexpr const char* kKeyringText = "Stream keys and passwords are kept in the desktop keyring.";
    static constexpr const char* kSettingsFileText =
        "No desktop keyring keeps them: stream keys and passwords are kept in Vardlo's settings file, which only "
        "you can read (%1).";
    // Why the open pane may not close, for the user.
    struct Problem {
        QString title;
        QString message;
    };
    Problem paneProblem() const;

signals:
    void paneChanged();      // a field, the hidden set or the pane itself changed
    void accountsChanged();  // the stored list changed ("LSAccounts")
    // The selected account was renamed, edited or removed (the selection then
    // goes back to the first account): the live controls that show it are stale.
    void selectedAccountChanged();

private:
    int64_t paneType() const;
    // The pane's account as stored now, its secrets included; none for a new
    // account's pane or when the account left the list.
    std::optional<QVariantMap> storedPane() const;
    void followStoreLater();
    // The names of the other accounts than the pane's.
    QStringList otherNames() const;
    bool paneNameIsTaken() const;
    void remember(const char* settingKey, const QString& text);
    void prefill();
    void tidy();
    // The stored entry of the selected account, empty when the index is outside the list.
    QVariantMap selectedEntry() const;
    void listChanged(const QVariantMap& selectedBefore);

    UserDefaults& m_defaults;
    SecretStore& m_secrets;
    Settings& m_settings;
    std::optional<QVariantMap> m_pane;  // what the pane shows, the user's edits included
    QVariantMap m_opened;  // the pane's account as the store held it when the pane last looked
    // The identifier of the stored account the pane edits; none for a new account.
    std::optional<QString> m_paneAccount;
    QSet<QString> m_hidden;
    bool m_needsPrefill = false;
    bool m_nameIsSet = false;
    bool m_followPending = false;
};
