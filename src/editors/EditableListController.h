#pragma once
#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <optional>

class UserDefaults;

// One pick list (team names, game types, descriptions, score types) without widgets.
// The list lives in user defaults as an array of strings under its key and is written
// back whole after every change; until then the built-in entries are shown.
class EditableListController {
public:
    // A longer list is no longer a quick pick; adding beyond it is refused.
    static constexpr int kMaxEntries = 50;
    static constexpr int kNoRow = -1;

    EditableListController(UserDefaults& defaults, QString dataKey, QString item);

    static QStringList builtInEntries(const QString& dataKey);

    const QString& dataKey() const { return m_dataKey; }
    const QStringList& entries() const { return m_entries; }
    int markedRow() const { return m_marked; }
    // The value the list is for changed meanwhile (nothing picked yet): the mark goes to it.
    void showCurrent(const QString& item) {
        m_item = item;
        m_marked = static_cast<int>(m_entries.indexOf(item));
    }

    // Each refuses with the reason: an entry is trimmed; empty entries, duplicates and
    // entries beyond the cap are refused and the list stays as it was.
    Result<> add(const QString& text);
    // An empty text deletes the entry.
    Result<> rename(int row, const QString& text);
    void remove(int row);
    void move(int from, int to);

    // The entry to hand back; nothing for a row outside the list.
    std::optional<QString> tap(int row);

private:
    void runOneTimeUpdate();
    void store();
    Result<> checkEntry(const QString& entry, int exceptRow) const;

    UserDefaults& m_defaults;
    QString m_dataKey;
    QString m_item;
    QStringList m_entries;
    int m_marked = kNoRow;
};
