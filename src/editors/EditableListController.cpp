/*
 * Keeps one pick list of strings in user defaults under its data key. The constructor reads the
 * stored array and keeps only its strings. If none are left it falls back to the built-in entries,
 * which are not written until the first change; otherwise a once-only update for the key may run.
 * Each edit checks its input, changes m_entries, moves the mark so it stays on the same entry, and
 * writes the whole list back through store(). tap() only moves the mark, in memory.
 */
#include "editors/EditableListController.h"

#include "editors/ListDataKeys.h"
#include "platform/UserDefaults.h"

#include <QVariantList>

namespace {
const QString kNone = QStringLiteral("<none>");
using list_data_keys::kDescriptionKey;
using list_data_keys::kGameTypeKey;
using list_data_keys::kScoreTypeKey;
using list_data_keys::kTeamKey;
}  // namespace

// Keys other than these four get no built-ins, so their list starts empty.
QStringList EditableListController::builtInEntries(const QString& dataKey) {
    if (dataKey == kTeamKey) return {QStringLiteral("HOME"), QStringLiteral("AWAY")};
    if (dataKey == kGameTypeKey)
        return {QStringLiteral("Game"), QStringLiteral("Half"),    QStringLiteral("PER"),
                QStringLiteral("QTR"),  QStringLiteral("Set"),     QStringLiteral("Inning"),
                QStringLiteral("GM"),   QStringLiteral("Pitches"), kNone};
    if (dataKey == kDescriptionKey)
        return {QStringLiteral("League Game"),
                QStringLiteral("Pre-season"),
                QStringLiteral("Championship"),
                QStringLiteral("Non-conference"),
                QStringLiteral("Playoffs"),
                QStringLiteral("Exhibition"),
                kNone};
    if (dataKey == kScoreTypeKey)
        return {QStringLiteral("FOULS"),
                QStringLiteral("SHOTS"),
                QStringLiteral("TIMEOUTS"),
                QStringLiteral("TO"),
                QStringLiteral("SETS"),
                QStringLiteral("SETS WON"),
                kNone};
    return {};
}

EditableListController::EditableListController(UserDefaults& defaults, QString dataKey, QString item)
    : m_defaults(defaults), m_dataKey(std::move(dataKey)), m_item(std::move(item)) {
    // Only strings count; anything else a damaged file holds is dropped.
    for (const QVariant& v : m_defaults.arrayForKey(m_dataKey))
        if (v.typeId() == QMetaType::QString) m_entries << v.toString();
    if (m_entries.isEmpty()) {
        m_entries = builtInEntries(m_dataKey);
    } else {
        runOneTimeUpdate();
    }
    if (m_dataKey == kGameTypeKey && !m_entries.contains(QStringLiteral("Pitches")))
        m_entries.insert(std::max<qsizetype>(0, m_entries.size() - 1), QStringLiteral("Pitches"));
    // indexOf gives -1, which equals kNoRow, when the item is not in the list, so nothing is
    // marked.
    m_marked = static_cast<int>(m_entries.indexOf(m_item));
}

void EditableListController::runOneTimeUpdate() {
    QString flag;
    if (m_dataKey == kGameTypeKey)
        flag = QStringLiteral("GameTypeDataUpdate2.5.0");
    else if (m_dataKey == kDescriptionKey)
        flag = QStringLiteral("GameDescriptionDataUpdate2.5.0.1");
    else if (m_dataKey == kScoreTypeKey)
        flag = QStringLiteral("GameDescriptionDataUpdate4.1");
    // Only three keys have an update, and each runs once: the flag is set and the list is stored
    // at the end.
    if (flag.isEmpty() || m_defaults.boolForKey(flag)) return;
    if (m_dataKey == kGameTypeKey && !m_entries.contains(kNone))
        m_entries << QStringLiteral("Inning") << QStringLiteral("GM") << kNone;
    if (m_dataKey == kDescriptionKey && !m_entries.contains(kNone)) m_entries << QStringLiteral("Exhibition") << kNone;
    // The list is never empty here, so "SHOTS" lands at row 1: ["FOULS","TO"] becomes
    // ["FOULS","SHOTS","TO"].
    if (m_dataKey == kScoreTypeKey && !m_entries.contains(QStringLiteral("SHOTS")))
        m_entries.insert(std::min<qsizetype>(1, m_entries.size()), QStringLiteral("SHOTS"));
    m_defaults.setBool(flag, true);
    store();
}

void EditableListController::store() {
    QVariantList list;
    for (const QString& entry : m_entries) list << entry;
    m_defaults.setObject(m_dataKey, list);
}

// exceptRow lets a rename skip its own row. Matching is exact and case-sensitive, so "Set" and
// "SET" can both be in the list.
Result<> EditableListController::checkEntry(const QString& entry, int exceptRow) const {
    if (entry.isEmpty()) return Result<>::failure(QStringLiteral("An entry needs some text."));
    for (int i = 0; i < m_entries.size(); ++i)
        if (i != exceptRow && m_entries[i] == entry) return Result<>::failure(QStringLiteral("\"%1\" is already in the list.").arg(entry));
    return {};
}

Result<> EditableListController::add(const QString& text) {
    const QString entry = text.trimmed();
    if (Result<> allowed = checkEntry(entry, kNoRow); !allowed) return allowed;
    // The cap is checked after the text, so a duplicate is reported as a duplicate even when the
    // list is full.
    if (m_entries.size() >= kMaxEntries) return Result<>::failure(QStringLiteral("A list holds at most %1 entries.").arg(kMaxEntries));
    m_entries << entry;
    store();
    return {};
}

Result<> EditableListController::rename(int row, const QString& text) {
    // A row outside the list counts as success and changes nothing.
    if (row < 0 || row >= m_entries.size()) return {};
    const QString entry = text.trimmed();
    if (entry.isEmpty()) {
        remove(row);
        return {};
    }
    // Unchanged text returns without writing the list again.
    if (entry == m_entries[row]) return {};
    if (Result<> allowed = checkEntry(entry, row); !allowed) return allowed;
    m_entries[row] = entry;
    store();
    return {};
}

void EditableListController::remove(int row) {
    if (row < 0 || row >= m_entries.size()) return;
    m_entries.removeAt(row);
    // Removing row 1 while row 3 is marked moves the mark to row 2; removing the marked row clears
    // the mark.
    if (m_marked == row)
        m_marked = kNoRow;
    else if (m_marked > row)
        --m_marked;
    store();
}

void EditableListController::move(int from, int to) {
    const int count = static_cast<int>(m_entries.size());
    if (from < 0 || from >= count || to < 0) return;
    // A move onto the add row lands on the last entry.
    to = std::min(to, count - 1);
    if (from == to) return;
    // The mark follows its entry by text, which works because entries are unique. With [A,B,C] and
    // A marked, move(0,2) gives [B,C,A] and the mark becomes 2.
    const QString marked = m_marked >= 0 ? m_entries[m_marked] : QString();
    m_entries.move(from, to);
    if (m_marked >= 0) m_marked = static_cast<int>(m_entries.indexOf(marked));
    store();
}

// Marking is not stored; only the returned text leaves the controller.
std::optional<QString> EditableListController::tap(int row) {
    if (row < 0 || row >= m_entries.size()) return std::nullopt;
    m_marked = row;
    return m_entries[row];
}
