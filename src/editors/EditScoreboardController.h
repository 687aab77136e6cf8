#pragma once
#include "platform/Result.h"
#include "scoreboard/BrandSettings.h"
#include "scoreboard/ScoreboardSettings.h"
#include "scoreboard/ScoreboardTypes.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class ImageStore;
class NotificationCenter;
class SBStorage;
class Settings;

// Posted on every Done, so that screens showing team names read them again.
inline constexpr char HomeAndAwayLabelsChangedNotification[] = "HomeAndAwayLabelsChangedNotification";

// The board editor's opener: told what Done or Cancel did.
class EditScoreboardDelegate {
public:
    virtual ~EditScoreboardDelegate() = default;
    virtual void editScoreboardDidSelectDone(bool redraw, bool updateDisplay) = 0;
    virtual void editScoreboardStyleDidChange(SBStyle style) = 0;
    virtual void editScoreboardDidSelectCancel() = 0;
};

// The number fields of the board editor.
enum class BoardNumberField {
    AwayScore,
    HomeScore,
    Period,
    AwaySetScore,
    HomeSetScore,
    AwayMatchScore,
    HomeMatchScore
};
inline constexpr int kBoardNumberFieldCount = 7;

// A message the editor asks its screen to show.
struct BoardEditorNotice {
    enum class Kind { AlertOnce, Toast };
    Kind kind = Kind::AlertOnce;
    QString title;
    QString message;
    double duration = 0;  // seconds, toasts only
};

// The board editor without widgets: an edit buffer and the values of the editor's
// controls, loaded from the store when it opens. Nothing reaches the store before
// Done, and Done writes only what the user changed here, so values the remote or
// a control panel stored meanwhile survive. While it is open it follows the store
// (followStore): a value the user has not changed here shows the stored one, and a
// swap of the teams takes each team's values, changed or not, to its new side.
class EditScoreboardController {
public:
    // Typed numbers above these are refused.
    static constexpr int64_t kCounterLimit = 9999;
    static constexpr double kGameClockResetMinutesLimit = 999.9;
    static constexpr int64_t kShotClockResetSecondsLimit = 999;

    EditScoreboardController(SBStorage& storage, Settings& settings, NotificationCenter& center,
                             const ImageStore& images, EditScoreboardDelegate& delegate);
    ~EditScoreboardController();
    EditScoreboardController(const EditScoreboardController&) = delete;
    EditScoreboardController& operator=(const EditScoreboardController&) = delete;

    // Told at each change of the store while the editor is open; the teller calls
    // followStore once the change is complete (a swap is several changes in a row).
    void onStoreChanged(std::function<void()> changed) { m_storeChanged = std::move(changed); }
    // Takes up what the store holds now; true when the teams changed sides there.
    bool followStore();

    void setConnectedToRemote(bool connected) { m_connectedToRemote = connected; }

    // The edit buffer; the attribute editor changes it in place.
    ScoreboardSettings& buffer() { return m_buffer; }
    const ScoreboardSettings& buffer() const { return m_buffer; }

    // Board rows.
    const QString& styleName() const { return m_styleName; }
    int scalePercentage() const { return m_scale; }
    QString scaleText() const { return QStringLiteral("%1%").arg(m_scale); }
    // Snaps to steps of 5 percent and returns the slider's new value.
    int sliderChanged(double value);
    QString locationText() const;
    QString marginsText() const;  // unchanged (empty) for a location outside 0 to 5
    QString brandingStatusText(int slot) const;

    // Team names: pair 1 to 4. Pair 2 is the one Done stores.
    QString awayName(int pair) const;
    QString homeName(int pair) const;

    // Number fields.
    int64_t number(BoardNumberField field) const { return m_numbers[index(field)]; }
    QString numberText(BoardNumberField field) const { return QString::number(number(field)); }
    // Typed text: empty counts as 0; anything but a whole number from 0 to the limit
    // is refused with the reason, and the field keeps its value.
    Result<> typeNumber(BoardNumberField field, const QString& text);
    // A step button by its tag (10 to 23); never below 0 nor above the limit.
    void numberChanged(int tag);
    void resetScores();
    void resetAllScores();
    // The teams change sides as in a swap from the store, the buffer's names too, so
    // that the attribute editor shows and changes each team where it now stands.
    void flipTeamsAndScores();
    void flipTeamsScoresAndColors();

    // Period and game-type elements.
    bool periodShown() const;
    const QString& periodCaption() const { return m_periodCaption; }
    QString gameTypeText() const;

    // Game clock.
    double gameClockTime() const { return m_gameClockTime; }
    QString gameClockResetText() const;
    Result<> typeGameClockResetMinutes(const QString& text);
    std::optional<BoardEditorNotice> gameClockChanged(int tag);
    std::optional<BoardEditorNotice> resetClock();
    bool gameClockCountsUp() const { return m_countsUp; }
    void setGameClockCountsUp(bool on);
    bool showGameClockControls() const { return m_showGameClockControls; }
    void setShowGameClockControls(bool on) { m_showGameClockControls = on; }
    bool pauseGameClockOnRecordingPause() const { return m_pauseOnRecordingPause; }
    void setPauseGameClockOnRecordingPause(bool on) { m_pauseOnRecordingPause = on; }

    // Shot clock.
    double shotClockTime() const { return m_shotClockTime; }
    int64_t shotClockReset(int which) const { return which == 2 ? m_shotReset2 : m_shotReset1; }
    bool shotClockReset2Shown() const { return m_buffer.style() != SBStyle::Hockeyboard; }
    Result<> typeShotClockReset(int which, const QString& text);
    std::optional<BoardEditorNotice> shotClockChanged(int tag);
    std::optional<BoardEditorNotice> resetShotClock();
    // The switch's new state and, when it was refused, the toast to show.
    std::pair<bool, std::optional<BoardEditorNotice>> toggleShowShotClockControls(bool on);
    bool showShotClockControls() const { return m_showShotClockControlsSwitch; }

    // Team logos and branding, as the sub-editors hand them back.
    const QImage& teamLogo(bool home) const { return home ? m_homeLogo : m_awayLogo; }
    void setTeamLogo(bool home, const QImage& image);
    // A picture file chosen for a team, decoded upright; the team's logo is switched on.
    // As a photo its centre is cut to the logo's shape and scaled to the style's logo
    // size; as a document it keeps its size. A file that is no picture or too large
    // changes nothing and the message is returned.
    Result<> chooseTeamLogoFile(bool home, const QString& path, bool asPhoto = true);
    void chooseTeamLogo(bool home, const QImage& upright, bool asPhoto = true);
    // A photo (from a file or the camera) cut to the rectangle the user chose, in the
    // picture's pixels, and scaled to the style's logo size; the team's logo is switched
    // on. A rectangle off the picture changes nothing.
    void chooseCroppedTeamLogo(bool home, const QImage& upright, const QRect& crop);
    // "No Image": the logo is cleared; Done then stores the team's logo as off.
    void clearTeamLogo(bool home) { setTeamLogo(home, QImage()); }
    // How often the teams changed sides here (a swap followed, either flip): a side
    // taken for a team before is that team's again when the count changed by an even
    // number.
    int teamSideChanges() const { return m_teamSideChanges; }
    // The teams changed sides an odd number of times since teamSideChanges() read `since`.
    bool teamsChangedSidesSince(int since) const { return (m_teamSideChanges - since) % 2 != 0; }
    // The logo section's footer for the buffer's style; empty for a style without logos.
    QString teamLogoFooter() const;
    const BrandSettings& branding(int slot) const { return slot == 2 ? m_brandingTwo : m_brandingOne; }
    // The record for the branding editor as it opens, and each time it follows while
    // open: what the store holds now, with what the user changed here laid over it.
    // Its return (brandingComplete) counts as changed only the fields the user
    // changed there.
    BrandSettings brandingForEditor(int slot);
    const QImage& brandingImage(int slot) const { return slot == 2 ? m_brandTwoImage : m_brandOneImage; }
    // A record back from the branding editor; ignored when equal to the one it was
    // opened with (or, unopened, the working one) and the picture was not replaced.
    void brandingComplete(int slot, const BrandSettings& record, const QImage& image, bool imageChanged = false);

    // Sub-editor returns. Picking a style returns the remote-required alert for
    // the style that needs the remote.
    std::optional<BoardEditorNotice> selectStyle(const QString& name);
    void attributesDone();
    // The attribute editor changed the buffer while open: the names, the period's
    // caption and the game type here show it as it holds it.
    void attributesChanged();

    // Writes what changed, tells the delegate, posts the notification. The names of
    // the stored fields, in writing order, are returned for checking.
    QStringList done();
    void cancel();

private:
    static size_t index(BoardNumberField field) { return static_cast<size_t>(field); }
    std::optional<BoardEditorNotice> refuseClockChange() const;
    void refreshGameTypeElements();
    void showBufferNames();
    void loadTeamLogos();
    // The one way the teams change sides here: their names and numbers, and with
    // `withColours` their colours and logos. `inTheStore`: a swap the store holds
    // already, taken up; else the user's own flip, which Done stores.
    void changeSides(bool withColours, bool inTheStore);
    // The store's values on the sides the user's flips put their teams here.
    std::array<int64_t, kBoardNumberFieldCount> storedNumbersShownHere() const;
    ScoreboardSettings storedSettingsShownHere() const;
    // Branding records follow the store field by field (the board hides and shows
    // them as the remote and the recording ask).
    void followBranding();

    SBStorage& m_sb;
    Settings& m_settings;
    NotificationCenter& m_center;
    const ImageStore& m_images;
    EditScoreboardDelegate& m_delegate;
    bool m_connectedToRemote = false;

    ScoreboardSettings m_buffer;
    ScoreboardSettings m_loadedBuffer;
    QString m_margins;
    ScoreboardLocation m_location;
    int m_loadedScale = 100;
    int m_scale = 100;
    QString m_styleName;
    QString m_loadedStyleName;  // the store's, as last followed

    QString m_awayName, m_homeName, m_loadedAwayName, m_loadedHomeName;
    QString m_pair3Away, m_pair3Home;
    std::array<int64_t, kBoardNumberFieldCount> m_numbers{};
    std::array<int64_t, kBoardNumberFieldCount> m_loadedNumbers{};
    QString m_periodCaption;

    double m_gameClockTime = 0, m_loadedGameClockTime = 0;
    double m_resetMinutes = 0, m_loadedResetMinutes = 0;
    bool m_countsUp = false, m_loadedCountsUp = false;
    bool m_showGameClockControls = false, m_loadedShowGameClockControls = false;
    bool m_pauseOnRecordingPause = false, m_loadedPauseOnRecordingPause = false;
    double m_shotClockTime = 0, m_loadedShotClockTime = 0;
    int64_t m_shotReset1 = 0, m_shotReset2 = 0, m_loadedShotReset1 = 0, m_loadedShotReset2 = 0;
    bool m_showShotClockControlsSwitch = false, m_loadedShowShotClockControls = false;
    bool m_sidesExchanged = false;  // the store's sides as last followed
    int m_storeObserver = 0;
    std::function<void()> m_storeChanged;

    QImage m_awayLogo, m_homeLogo;
    bool m_awayLogoDidChange = false, m_homeLogoDidChange = false;
    // The user's own flips, as moves of sides against the store: names and numbers
    // (either flip an odd number of times), colours and logos ("Flip with Colors" an
    // odd number of times; Done swaps the logo files).
    bool m_sidesFlipped = false;
    bool m_coloursFlipped = false;
    int m_teamSideChanges = 0;
    BrandSettings m_brandingOne, m_brandingTwo, m_loadedBrandingOne, m_loadedBrandingTwo;
    std::array<std::optional<BrandSettings>, 2> m_brandingOpenedWith;  // as handed to the branding editor
    QImage m_brandOneImage, m_brandTwoImage;
    bool m_brandSettingsDidChange = false;
};
