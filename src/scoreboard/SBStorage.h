#pragma once
#include "scoreboard/BrandSettings.h"
#include "scoreboard/BrandingWhile.h"
#include "scoreboard/SBStorageFields.h"
#include "scoreboard/ScoreboardTypes.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class Settings;
class UserDefaults;

// The persistent record of the game the board shows. Every setter writes its
// user default at once, so the next launch shows the same board (the
// program's defaults put the file writes of a burst together). Values
// written to the user defaults by others are read only at creation.
// Used from the main thread only.
class SBStorage {
public:
    // Registers the defaults, migrates a legacy style name and reads every field.
    SBStorage(UserDefaults& defaults, const Settings& settings);
    SBStorage(const SBStorage&) = delete;
    SBStorage& operator=(const SBStorage&) = delete;

    // The process-wide store over the standard user defaults.
    static SBStorage& getInstance();

    UserDefaults& defaults() const { return m_defaults; }

    // Counters never go below 0: a negative value from a remote or a typed
    // "-1" is stored as 0. Texts are cut to their kind's StoredText limit, on
    // setting and on reading what an earlier run (or a hand edit) stored.
#define VARDLO_SB_DECLARE_S(name, Name, key, registered, limit) \
    const QString& name() const { return m_##name; }            \
    void set##Name(const QString& value);
#define VARDLO_SB_DECLARE_U(name, Name, key, registered) \
    int64_t name() const { return m_##name; }            \
    void set##Name(int64_t value);
#define VARDLO_SB_DECLARE_B(name, Name, key, registered) \
    bool name() const { return m_##name; }               \
    void set##Name(bool value);
#define VARDLO_SB_DECLARE_D(name, Name, key, registered) \
    double name() const { return m_##name; }             \
    void set##Name(double value);
    VARDLO_SBSTORAGE_FIELDS(VARDLO_SB_DECLARE_S, VARDLO_SB_DECLARE_U, VARDLO_SB_DECLARE_B, VARDLO_SB_DECLARE_D)
#undef VARDLO_SB_DECLARE_S
#undef VARDLO_SB_DECLARE_U
#undef VARDLO_SB_DECLARE_B
#undef VARDLO_SB_DECLARE_D

    // Always 0 to 15; a value outside that range is refused and nothing changes.
    SBStyle style() const { return m_style; }
    void setStyle(SBStyle style);
    // Always 0 to 5; a value outside that range is refused and nothing changes.
    ScoreboardLocation scoreboardLocation() const { return m_scoreboardLocation; }
    void setScoreboardLocation(ScoreboardLocation location);

    // The live records: changing a field here changes the board's copy in
    // memory only; the setters below store a record.
    BrandSettings& brandingOne() { return m_brandingOne; }
    const BrandSettings& brandingOne() const { return m_brandingOne; }
    void setBrandingOne(const BrandSettings& branding);
    BrandSettings& brandingTwo() { return m_brandingTwo; }
    const BrandSettings& brandingTwo() const { return m_brandingTwo; }
    void setBrandingTwo(const BrandSettings& branding);
    // The fields of branding record 1 or 2 that an editor changed (`shown` against
    // `loaded`, the live record as the editor last took it up), laid over the record
    // as stored and over the live one: a "Show Branding" switched on the board stays
    // in memory only, unless the editor changed it.
    void storeBrandingChanges(int slot, const BrandSettings& shown, const BrandSettings& loaded);
    // "Show Branding" of branding image 1 or 2 switched on the board (the remote, the
    // board's branding gesture): the live record changes in memory, as above, and what
    // was shown for a while ends; the open editors hear of it.
    void setBrandingIsShown(int slot, bool shown);

    // A branding image (slot 1 or 2) shown or hidden for a while over what its record
    // says, by a cause: the paused recording's "Show on Pause" (and the streaming-only
    // record button that stands in for the pause), over a stream hiding the images that
    // show on pause. Kept beside the records and never written, so no editor reads it
    // as the user's and a quit leaves the record as the user stored it. Ends with its
    // cause, and for every cause when a stored record's shown or show-on-pause flag
    // changes.
    std::optional<bool> brandingShownForAWhile(int slot) const;
    std::optional<bool> brandingShownForAWhile(int slot, BrandingWhile cause) const;
    void setBrandingShownForAWhile(int slot, BrandingWhile cause, std::optional<bool> shown);
    // What the board draws of a branding image: the passing state while there is one,
    // the record's shown flag otherwise.
    bool brandingIsDrawn(int slot) const;

    // Per-style preferences: style display name -> dictionary.
    const QVariantMap& scoreboardSettings() const { return m_scoreboardSettings; }
    void setScoreboardSettings(const QVariantMap& settings);
    // Replaces the current style's entry with { key: value } and stores the map.
    void saveScoreboardPrefs(const QVariant& value, const QString& key);
    // Takes the current style's "gameType", when it has one, into gameType (memory only).
    void loadScoreboardPrefs();

    // Decimal text of the counters, for the board labels.
    QString homeScoreToString() const { return QString::number(m_homeScore); }
    QString awayScoreToString() const { return QString::number(m_awayScore); }
    QString homeSetScoreToString() const { return QString::number(m_homeSetScore); }
    QString awaySetScoreToString() const { return QString::number(m_awaySetScore); }
    QString homeMatchScoreToString() const { return QString::number(m_homeMatchScore); }
    QString awayMatchScoreToString() const { return QString::number(m_awayMatchScore); }
    QString periodToString() const { return QString::number(m_period); }
    QString otherValue1ToString() const { return QString::number(m_otherValue1); }

    // The Documents file that holds a team's logo for a style (empty for a
    // style without logos). Each logo file stays with the team it was saved
    // for: a swap of the teams flips which side the files serve, in this
    // record, so the switch, the names and the files always land on disk in
    // the same write of the defaults and never part-way through a swap.
    QString teamLogoFile(SBStyle style, bool forHomeTeam) const;
    bool teamLogoFilesExchanged() const { return m_teamLogoFilesExchanged; }
    // The two teams' logos (files and switches) change sides, whatever files
    // exist and whatever the style shown: every style's logos go with their teams.
    void swapTeamLogos();

    // Told after each stored value changes (a swap of the teams is several
    // changes in a row, so an observer that reads the whole record waits for
    // the end of the event that made them). Returns the token that removes it.
    int addChangeObserver(std::function<void()> observer);
    void removeChangeObserver(int token);

    // Display name of the current style ("SBStyleCount" for 15).
    QString styleToString() const;

    // The diagnostic dump appended to the settings dump.
    QString storageString() const;

    static constexpr const char* kStyleKey = "ScoreboardSBStyleKey";
    static constexpr const char* kLegacyStyleKey = "ScoreboardStyleKey";
    static constexpr const char* kLocationKey = "SettingsScoreboardLocationKey";
    static constexpr const char* kBrandingOneKey = "SettingsBrandingKey";
    static constexpr const char* kBrandingTwoKey = "SettingsBrandingTwoKey";
    static constexpr const char* kScoreboardSettingsKey = "scoreboardSettingsPrefs";
    // Not registered: missing reads as NO, the files on their own sides.
    static constexpr const char* kTeamLogoFilesExchangedKey = "TeamLogoFilesExchangedKey";

    // The 40 defaults registered at creation.
    static QVariantMap registeredDefaults();

private:
    void setInitialValues();
    void changed();

    UserDefaults& m_defaults;
    const Settings& m_settings;

#define VARDLO_SB_MEMBER_S(name, Name, key, registered, limit) QString m_##name;
#define VARDLO_SB_MEMBER_U(name, Name, key, registered) int64_t m_##name = 0;
#define VARDLO_SB_MEMBER_B(name, Name, key, registered) bool m_##name = false;
#define VARDLO_SB_MEMBER_D(name, Name, key, registered) double m_##name = 0.0;
    VARDLO_SBSTORAGE_FIELDS(VARDLO_SB_MEMBER_S, VARDLO_SB_MEMBER_U, VARDLO_SB_MEMBER_B, VARDLO_SB_MEMBER_D)
#undef VARDLO_SB_MEMBER_S
#undef VARDLO_SB_MEMBER_U
#undef VARDLO_SB_MEMBER_B
#undef VARDLO_SB_MEMBER_D

    SBStyle m_style = SBStyle::Flipboard;
    ScoreboardLocation m_scoreboardLocation = ScoreboardLocation::BottomCenter;
    BrandSettings m_brandingOne;
    BrandSettings m_brandingTwo;
    struct BrandingForAWhile {
        std::optional<bool> stream;
        std::optional<bool> pause;
    };
    std::array<BrandingForAWhile, 2> m_brandingShownForAWhile;
    QVariantMap m_scoreboardSettings;
    bool m_teamLogoFilesExchanged = false;
    std::vector<std::pair<int, std::function<void()>>> m_changeObservers;
    int m_lastObserverToken = 0;
};
