/*
 * Builds two row lists from the settings buffer for the board's attribute table: names and
 * colours, then other settings. Which rows appear depends on the board style. tap remembers the
 * row and its index in styleTitles (m_pickFor), and later selections use that index to pick the
 * buffer field they write. Every write to a name, colour or list value rebuilds both lists through
 * setTitlesAndValues. setSwitch updates only the matching row.
 */
#include "editors/EditAttributesController.h"

#include "editors/ListDataKeys.h"
#include "scoreboard/ScoreboardSettings.h"
#include "scoreboard/VDUtils.h"

namespace {
// Switch rows carry this as their list key.
const QString kBooleanKey = QStringLiteral("BooleanDataKey");
using list_data_keys::kDescriptionKey;
using list_data_keys::kGameTypeKey;
using list_data_keys::kScoreTypeKey;
using list_data_keys::kTeamKey;
const QString kTennis = QStringLiteral("Use 0-15-30-40 Scoring");
const QString kGameClock = QStringLiteral("Show Game Clock");
const QString kLogos = QStringLiteral("Use Team Logo Graphics");
const QString kEqualFonts = QStringLiteral("Equal Team Font Sizes");
const QString kDescription = QStringLiteral("Description");
const QString kScoreType = QStringLiteral("Score Type");

// Switch values are stored as the strings YES and NO.
QString yesNo(bool on) { return on ? QStringLiteral("YES") : QStringLiteral("NO"); }
}  // namespace

EditAttributesController::EditAttributesController(ScoreboardSettings& buffer, std::function<void()> done)
    : m_buffer(buffer), m_done(std::move(done)) {
    setTitlesAndValues();
}

// Any section other than kNamesAndColors gets the second title.
QString EditAttributesController::sectionTitle(int section) {
    return section == kNamesAndColors ? QStringLiteral("Names & Colors") : QStringLiteral("Other Settings");
}

QStringList EditAttributesController::titles(int section) const {
    QStringList out;
    for (const AttributeRow& r : rows(section)) out << r.title;
    return out;
}

QString EditAttributesController::shotClockTitle() const {
    return m_buffer.style() == SBStyle::Hockeyboard ? QStringLiteral("Show Power Play Clock")
                                                    : QStringLiteral("Show Shot Clock");
}

// The order matters. Indices 0 and 1 are the names, 2 and 3 the team colours, and 4 and 5 the
// other colours, matching the values arrays here and in pickerValue.
QStringList EditAttributesController::styleTitles() const {
    if (m_buffer.style() == SBStyle::Tennisboard)
        return {QStringLiteral("Team/Player - Top"),       QStringLiteral("Team/Player - Bottom"),
                QStringLiteral("Bkgd/Match Color"),        QStringLiteral("Text Color"),
                QStringLiteral("Team/Player Panel Color"), QStringLiteral("Score Text Color")};
    return {QStringLiteral("Team 1 Name"),  QStringLiteral("Team 2 Name"),        QStringLiteral("Team 1 Color"),
            QStringLiteral("Team 2 Color"), QStringLiteral("Score Panels Color"), QStringLiteral("Background Color")};
}

void EditAttributesController::setTitlesAndValues() {
    const SBStyle style = m_buffer.style();
    const QStringList t = styleTitles();
    const QString values[] = {m_buffer.awayTeam(),      m_buffer.homeTeam(),    m_buffer.colorAwayTeam(),
                              m_buffer.colorHomeTeam(), m_buffer.otherColor1(), m_buffer.otherColor2()};
    m_rows0.clear();
    for (int i = 0; i < 6; ++i) {
        // The kind comes from the title: "Team 1 Name" is a name row, and "Bkgd/Match Color" is a
        // colour row.
        const bool color = t[i].contains(QStringLiteral("Color"));
        m_rows0.push_back({color ? AttributeRow::Kind::Color : AttributeRow::Kind::Name, t[i], values[i], {}});
    }
    const bool colors = VDUtils::hasColors(style), others = VDUtils::hasOtherColors(style);
    // The reset row is added after the six, and removal goes by title, so it is unaffected by the
    // removals below.
    if (colors || others)
        m_rows0.push_back({AttributeRow::Kind::Reset,
                           QStringLiteral("Reset Colors (%1 defaults)").arg(VDUtils::styleName(style)),
                           {},
                           {}});
    // Only the non-tennis titles are matched, so tennis rows stay whatever the two flags say.
    const auto removeTitle = [this](const QString& title) {
        std::erase_if(m_rows0, [&](const AttributeRow& r) { return r.title == title; });
    };
    if (!others) {
        removeTitle(QStringLiteral("Score Panels Color"));
        removeTitle(QStringLiteral("Background Color"));
    }
    if (!colors) {
        removeTitle(QStringLiteral("Team 1 Color"));
        removeTitle(QStringLiteral("Team 2 Color"));
    }

    m_rows1.clear();
    const auto list = [this](const QString& title, const QString& value, const QString& key) {
        m_rows1.push_back({AttributeRow::Kind::List, title, value, key});
    };
    const auto toggle = [this](const QString& title, bool on) {
        m_rows1.push_back({AttributeRow::Kind::Switch, title, yesNo(on), kBooleanKey});
    };
    if (VDUtils::hasGameType(style))
        list(style == SBStyle::BaseboardII ? QStringLiteral("Count Type") : QStringLiteral("Game Type"),
             m_buffer.gameType(), kGameTypeKey);
    if (VDUtils::hasDescription(style)) list(kDescription, m_buffer.gameDescription(), kDescriptionKey);
    if (VDUtils::hasScoreType(style)) list(kScoreType, m_buffer.scoreType(), kScoreTypeKey);
    if (VDUtils::hasTennisScoring(style)) toggle(kTennis, m_buffer.tennisScoring());
    if (VDUtils::hasGameClock(style)) toggle(kGameClock, m_buffer.showGameClock());
    if (VDUtils::hasShotClock(style)) toggle(shotClockTitle(), m_buffer.showShotClock());
    // The logo switch shows on when either team uses a logo.
    if (VDUtils::hasTeamLogos(style)) toggle(kLogos, m_buffer.useAwayLogo() || m_buffer.useHomeLogo());
    // Inserted first, so it is row 0 of the second section for every style.
    m_rows1.insert(m_rows1.begin(), AttributeRow{AttributeRow::Kind::Switch, kEqualFonts,
                                                 yesNo(m_buffer.normalizeTeamFontSizes()), kBooleanKey});
}

AttributeRowAction EditAttributesController::tap(int section, int row) {
    const std::vector<AttributeRow>& list = rows(section);
    // An out-of-range row returns an empty action and keeps the previous selection.
    if (row < 0 || row >= static_cast<int>(list.size())) return {};
    m_lastSection = section;
    m_lastRow = row;
    const AttributeRow& r = list[static_cast<size_t>(row)];
    // The row number and the field index can differ. Take a style with team colours but no other
    // colours: its rows are the two names, the two team colours and the reset. Tapping row 2 gives
    // "Team 1 Color", index 2. The reset row and the second section give -1.
    m_pickFor = section == kNamesAndColors ? styleTitles().indexOf(r.title) : -1;
    switch (r.kind) {
    // Reset acts at once and opens no picker.
    case AttributeRow::Kind::Reset: resetColorsToDefaults(); return {};
    case AttributeRow::Kind::Switch: return {};
    case AttributeRow::Kind::Color: return {AttributeRowAction::Kind::PickColor, {}, r.value};
    case AttributeRow::Kind::Name: return {AttributeRowAction::Kind::PickName, kTeamKey, r.value};
    case AttributeRow::Kind::List: return {AttributeRowAction::Kind::PickName, r.listKey, r.value};
    }
    return {};
}

void EditAttributesController::colorSelected(const QString& color) {
    if (m_lastSection != kNamesAndColors || m_lastRow < 0 || m_lastRow >= static_cast<int>(m_rows0.size())) return;
    if (m_rows0[static_cast<size_t>(m_lastRow)].kind != AttributeRow::Kind::Color) return;
    // Indices 0 and 1 are names, so a colour pick does nothing for them.
    if (m_pickFor == 2) m_buffer.setColorAwayTeam(color);
    if (m_pickFor == 3) m_buffer.setColorHomeTeam(color);
    if (m_pickFor == 4) m_buffer.setOtherColor1(color);
    if (m_pickFor == 5) m_buffer.setOtherColor2(color);
    setTitlesAndValues();
}

void EditAttributesController::listItemSelected(const QString& item) {
    std::vector<AttributeRow>& list = m_lastSection == kNamesAndColors ? m_rows0 : m_rows1;
    // With no earlier tap, m_lastSection is negative and nothing is written.
    if (m_lastSection < 0 || m_lastRow < 0 || m_lastRow >= static_cast<int>(list.size())) return;
    const AttributeRow& r = list[static_cast<size_t>(m_lastRow)];
    if (r.kind != AttributeRow::Kind::Name && r.kind != AttributeRow::Kind::List) return;
    if (m_lastSection == kNamesAndColors) {
        if (m_pickFor == 0) m_buffer.setAwayTeam(item);
        if (m_pickFor == 1) m_buffer.setHomeTeam(item);
    } else {
        // In the second section the row's list key, not m_pickFor, chooses the field.
        if (r.listKey == kGameTypeKey) m_buffer.setGameType(item);
        if (r.listKey == kDescriptionKey) m_buffer.setGameDescription(item);
        if (r.listKey == kScoreTypeKey) m_buffer.setScoreType(item);
    }
    setTitlesAndValues();
}

// Reads the buffer itself rather than the row's copied value.
QString EditAttributesController::pickerValue() const {
    if (m_lastSection == kNamesAndColors) {
        const QString values[] = {m_buffer.awayTeam(),      m_buffer.homeTeam(),    m_buffer.colorAwayTeam(),
                                  m_buffer.colorHomeTeam(), m_buffer.otherColor1(), m_buffer.otherColor2()};
        return m_pickFor >= 0 && m_pickFor < 6 ? values[m_pickFor] : QString();
    }
    if (m_lastSection != kOtherSettings || m_lastRow < 0 || m_lastRow >= static_cast<int>(m_rows1.size())) return {};
    const QString& key = m_rows1[static_cast<size_t>(m_lastRow)].listKey;
    if (key == kGameTypeKey) return m_buffer.gameType();
    if (key == kDescriptionKey) return m_buffer.gameDescription();
    if (key == kScoreTypeKey) return m_buffer.scoreType();
    return {};
}

bool EditAttributesController::pickingForATeam() const {
    // A team's name or colour; the tennis board's colours are the board's own.
    return m_lastSection == kNamesAndColors && m_pickFor >= 0 && m_pickFor <= 3 &&
           styleTitles().at(m_pickFor).startsWith(QLatin1String("Team"));
}

void EditAttributesController::teamsChangedSides() {
    // Away and home of the same kind sit side by side: 0 and 1, 2 and 3.
    if (pickingForATeam()) m_pickFor ^= 1;
}

std::pair<QString, QString> EditAttributesController::pickerTitle() const {
    if (!pickingForATeam()) return {};
    const bool home = m_pickFor % 2 == 1;
    const QString team = home ? m_buffer.homeTeam() : m_buffer.awayTeam();
    // With a blank name the style's title is returned, for example "Team 2 Color" with an empty
    // suffix. A home team named Tigers at index 3 gives "Tigers" and " Color".
    if (team.trimmed().isEmpty()) return {styleTitles().at(m_pickFor), {}};
    return {team, m_pickFor >= 2 ? QStringLiteral(" Color") : QStringLiteral(" Name")};
}

void EditAttributesController::setSwitch(const QString& title, bool on) {
    bool found = false;
    for (AttributeRow& r : m_rows1)
        if (r.kind == AttributeRow::Kind::Switch && r.title == title) {
            r.value = yesNo(on);
            found = true;
        }
    // A title with no switch row changes nothing in the buffer.
    if (!found) return;
    if (title == kTennis) m_buffer.setTennisScoring(on);
    if (title == kGameClock) {
        m_buffer.setShowGameClock(on);
        // No shot clock without a game clock.
        if (!on) {
            m_buffer.setShowShotClock(false);
            // The row is matched by title, whatever its kind.
            for (AttributeRow& r : m_rows1)
                if (r.title == shotClockTitle()) r.value = yesNo(false);
        }
    }
    if (title == shotClockTitle()) m_buffer.setShowShotClock(on);
    if (title == kLogos) {
        m_buffer.setUseAwayLogo(on);
        // One switch sets both teams' logos.
        m_buffer.setUseHomeLogo(on);
    }
    if (title == kEqualFonts) m_buffer.setNormalizeTeamFontSizes(on);
}

void EditAttributesController::resetColorsToDefaults() {
    const QStringList colors = VDUtils::defaultColorStringsForStyle(m_buffer.style());
    // Needs exactly four colours, in the order away, home, other 1, other 2. Any other count
    // changes nothing.
    if (colors.size() != 4) return;
    m_buffer.setColorAwayTeam(colors[0]);
    m_buffer.setColorHomeTeam(colors[1]);
    m_buffer.setOtherColor1(colors[2]);
    m_buffer.setOtherColor2(colors[3]);
    setTitlesAndValues();
}

void EditAttributesController::leave() {
    // Does nothing when no callback was given.
    if (m_done) m_done();
}
