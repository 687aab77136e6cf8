#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class ScoreboardSettings;

// One row of the attribute editor.
struct AttributeRow {
    enum class Kind { Name, Color, Reset, List, Switch };
    Kind kind = Kind::Name;
    QString title;
    QString value;    // a name, a colour string, a list value, or "YES"/"NO"
    QString listKey;  // section 1: the pick list of its values, or "BooleanDataKey"
};

// What a tapped row asks the screen to open.
struct AttributeRowAction {
    enum class Kind { None, PickName, PickColor };
    Kind kind = Kind::None;
    QString listKey;  // PickName: the pick list
    QString item;     // the row's current value
};

// The attribute editor without widgets: team names, the four colours, the list values
// and switches of the board editor's buffer, which it edits in place. Which rows there
// are depends on the buffer's style. It writes nothing to the store.
class EditAttributesController {
public:
    EditAttributesController(ScoreboardSettings& buffer, std::function<void()> done = {});

    static constexpr int kNamesAndColors = 0;
    static constexpr int kOtherSettings = 1;
    static QString sectionTitle(int section);

    const std::vector<AttributeRow>& rows(int section) const { return section == 0 ? m_rows0 : m_rows1; }
    QStringList titles(int section) const;
    QString shotClockTitle() const;

    // A tap: the reset row resets at once; a name, list or colour row asks for its picker.
    AttributeRowAction tap(int section, int row);
    // The picked value for the row tapped last; a team's name or colour goes to the
    // team the row was tapped for, wherever that team stands now.
    void colorSelected(const QString& color);
    void listItemSelected(const QString& item);
    // The teams changed sides in the buffer (the board editor followed a swap): a
    // picker open for a team stays that team's.
    void teamsChangedSides();
    // The title of the picker for the row tapped last, when it is a team's name or
    // colour: the team's name as the buffer holds it now, and what is picked for it
    // (" Color", " Name"); a team without a name is called by its row. Empty for any
    // other row.
    std::pair<QString, QString> pickerTitle() const;
    // The value the picker for the row tapped last is on, as the buffer holds it now.
    QString pickerValue() const;
    // A switch row by its title.
    void setSwitch(const QString& title, bool on);
    void resetColorsToDefaults();
    // The editor is left: hands the buffer back.
    void leave();
    // The rows show the buffer again (the board editor followed the store).
    void reload() { setTitlesAndValues(); }

private:
    void setTitlesAndValues();
    bool pickingForATeam() const;
    QStringList styleTitles() const;

    ScoreboardSettings& m_buffer;
    std::function<void()> m_done;
    std::vector<AttributeRow> m_rows0, m_rows1;
    int m_lastSection = -1, m_lastRow = -1;
    // Of the row tapped last in the names and colours: its place among the style's
    // titles (away name, home name, away colour, home colour, the two other colours),
    // its side changed with the teams'; -1 for none.
    qsizetype m_pickFor = -1;
};
