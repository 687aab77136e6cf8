#pragma once
#include "app/SBRgba.h"
#include "platform/Clock.h"
#include "platform/LifetimeGuard.h"
#include "platform/NotificationCenter.h"
#include "platform/frames/FrameOutput.h"
#include "scoreboard/BrandingWhile.h"
#include "scoreboard/EdgeInsets.h"
#include "scoreboard/ScoreboardServices.h"
#include "scoreboard/ScoreboardTypes.h"
#include "scoreboard/TQTimerLabel.h"
#include "scoreboard/TQTimerLabelDelegate.h"

#include <QImage>
#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class BrandSettings;
class ClockLabelView;
class ImageView;
class Label;
class SBStorage;
class ScoreboardBlendFilter;
class ScoreboardElement;
class View;

// The part every board shares. A board shows the game's values in labels laid out in its own
// design units, draws its own background, and puts itself into the frame chain between a
// pass-through filter and that filter's two targets, so preview, recording and stream all
// show the camera picture with the board over it.
//
// A board class derives from this and its constructor is its set-up: it may set the colour
// fields, then sets `scoreboardArea` to its design size at (0, 0), creates its labels
// (`createLabels`, which ends with `syncStorageDataWithUIElemnts`) and calls
// `positionScoreboard`. `createWithFilter` builds a board and attaches it. Board classes
// override the hooks below (virtual, with the shared behaviour as the default).
//
// Values go through the setters: each clamps, shows, stores in the board store and posts
// its notification (ScoreboardNotifications.h). The overlay is rendered only on request
// (`updateScoreboard` and the operations that change what is seen), at the frames' own
// resolution, at most once per frame.
//
// Clocks: a style with a game clock gets a game clock label (and a shot clock label when it
// has one); for other styles `gameClockLabel()` and `shotClockLabel()` are clocks that do
// nothing and read 0, so callers never need to test for them.
//
// Main thread only.
class ScoreboardBase : public TQTimerLabelDelegate {
public:
    // The shared set-up. A board class's constructor continues it.
    explicit ScoreboardBase(ScoreboardServices services);
    ~ScoreboardBase() override;
    ScoreboardBase(const ScoreboardBase&) = delete;
    ScoreboardBase& operator=(const ScoreboardBase&) = delete;

    // Builds a board of class `Board` and attaches it to the pass-through filter.
    template <class Board>
    static std::unique_ptr<Board> createWithFilter(const FrameOutputPtr& filter, ScoreboardServices services) {
        auto board = std::make_unique<Board>(std::move(services));
        board->attachScoreboardToFilter(filter);
        return board;
    }

    // --- The chain ---------------------------------------------------------------------
    // Puts the board between the filter and its targets when it has exactly two (the crop
    // output, then the preview); with any other number the chain stays as it is. The
    // rewiring (and the destructor's unwiring) is not between pictures: do it on a filter
    // that carries none at the time, a chain built beside the live one or already out of it.
    void attachScoreboardToFilter(const FrameOutputPtr& filter);
    bool isAttached() const { return m_outputBlendFilter != nullptr; }
    const FrameOutputPtr& inputFilter() const { return m_inputFilter; }
    std::shared_ptr<ScoreboardBlendFilter> outputBlendFilter() const { return m_outputBlendFilter; }
    const std::shared_ptr<ScoreboardElement>& dynamicElement() const { return m_dynamicElement; }
    // The filter's targets when the board was attached.
    const std::vector<FrameTargetLink>& targets() const { return m_targets; }

    // A still of the first composited frame (camera, board and branding) laid over with the
    // latest values, which are rendered first; a frame already being blended with an older
    // overlay is passed over. A null image when no such frame comes within the timeout or
    // the board is not attached.
    QImage grabCameraSnapshotImage(double timeoutSeconds = 1.0);

    // --- Showing -----------------------------------------------------------------------
    bool scoreboardHidden() const { return m_scoreboardHidden; }
    // Hides the board's own views (branding stays) and renders once; no change, no render.
    void setScoreboardHidden(bool hidden);
    // Shows or hides a branding image as the user asks (the remote, the photo button):
    // its record's shown flag, in memory, and the end of what was shown for a while.
    void setBrandingOneHidden(bool hidden);
    void setBrandingTwoHidden(bool hidden);
    // Shows (true) or hides (false) a branding image (slot 1 or 2) for a while by its
    // cause, leaving its record alone; nullopt ends what that cause showed or hid. A
    // state that draws what would be drawn without it is none.
    void setBrandingShownForAWhile(int slot, BrandingWhile cause, std::optional<bool> shown);
    // The pause's show or hide of one image, as above.
    void setBrandingOneHiddenForAWhile(bool hidden);
    void setBrandingTwoHiddenForAWhile(bool hidden);
    void updateBrandingViews();
    // Draws both images as the store now says, after a change there (a setting that
    // ended what was shown for a while); no change, no render.
    void showBrandingAsStored();
    // Each team's logo while its switch is on, laid out with its name as the board lays
    // them out when it is made, so that a switch turned on later (the teams swapped) shows
    // its logo in place.
    void updateLogoViews();
    // Reloads the four colours from the store and redraws the background.
    void updateScoreboardImage();
    QString awayLogoName() const;
    QString homeLogoName() const;
    // Renders a pending request now (the snapshot does; tests can). With
    // convertNow the blend has the new overlay before this returns.
    bool displayPendingRender(bool convertNow = false);
    int64_t renderCount() const;

    // --- Placement and scaling -----------------------------------------------------------
    double scaleFactor() const;
    // The stored margins at the board's scale; the top one also keeps room for whatever
    // the board may show above its area.
    EdgeInsets scoreboardMargins() const;
    // Design units the board may draw above its area (the Hockeyboard's power-play bar):
    // placement keeps them on the canvas even while nothing is shown there.
    virtual double heightAboveArea() const { return 0; }
    void positionScoreboard();
    void createDynamicCanvasViews();
    void scaleView(View& view);
    void scaleLabel(View& label, double scale);
    // The board's rectangle on the screen, as the screen is now.
    QRectF scaleScoreboardNormalizedToDeviceScreenSize() const;
    QRectF getArea() const { return scaleScoreboardNormalizedToDeviceScreenSize(); }
    void changeOrienation(int64_t orientation);

    QSize scoreboardCanvasSize() const { return m_scoreboardCanvasSize; }
    int64_t sbOrientation() const { return m_sbOrientation; }
    QPointF currentDrawPoint() const { return m_currentDrawPoint; }
    QRectF scoreboardArea() const { return m_scoreboardArea; }
    QRectF scaledScoreboardArea() const { return getArea(); }
    // The scaled board on the canvas (its background's frame).
    QRectF canvasScoreboardArea() const { return m_canvasScoreboardArea; }
    ScoreboardLocation currentLocation() const { return m_currentLocation; }
    bool labelsHaveBeenScaled() const { return m_labelsHaveBeenScaled; }
    // Pixels per design unit of the board's background image: its scale on the canvas times
    // the output resolution, so the background is drawn as sharp as the frame can show.
    double backgroundImageScale() const;

    // --- Values --------------------------------------------------------------------------
    int64_t homeScore() const { return m_homeScore; }
    int64_t awayScore() const { return m_awayScore; }
    int64_t homeSetScore() const { return m_homeSetScore; }
    int64_t awaySetScore() const { return m_awaySetScore; }
    int64_t homeMatchScore() const { return m_homeMatchScore; }
    int64_t awayMatchScore() const { return m_awayMatchScore; }
    int64_t otherValue1() const { return m_otherValue1; }

    virtual void setHomeScore(int64_t homeScore);
    virtual void setAwayScore(int64_t awayScore);
    // Both scores, then one redraw.
    virtual void setHomeScore(int64_t homeScore, int64_t andAwayScore);
    // The shared setters whatever the board overrides. While the board is hidden the field
    // still takes the value (so a later tap counts from it) but nothing is stored or posted.
    void setBaseHomeScore(int64_t homeScore);
    void setBaseAwayScore(int64_t awayScore);
    virtual void setHomeSetScore(int64_t homeSetScore);
    virtual void setAwaySetScore(int64_t awaySetScore);
    void setHomeMatchScore(int64_t homeMatchScore);
    void setAwayMatchScore(int64_t awayMatchScore);
    void setOtherValue1(int64_t otherValue1);
    void setHomeLabelText(const QString& text);
    void setAwayLabelText(const QString& text);
    // A period given as text: its leading whole number, kept within 0 to 99, is stored.
    void setPeriodLabelText(const QString& text);
    // Announces the stored period; boards that format the period label do it here.
    virtual void setPeriodLabelText();

    // Everything from the store into fields and labels, announcing names, set scores and
    // (while shown) scores again. Boards extend it.
    virtual void updateScoreboardUI();
    void updateDisplay(bool redraw);
    // Everything from the store into fields and labels, nothing stored or posted.
    void syncStorageDataWithUIElemnts();

    // The answer to a sync request: every value posted again.
    void receiveNotification(const Notification& notification);

    // "Tied, 2-2" or "<leader> 5, <other> 3".
    QString getScoreString() const;
    // 1st, 2nd, 3rd, 4th ...
    static QString addSuffixToNumber(uint64_t number);
    // Gives both team names "HelveticaNeue-Bold" at the board's size, or both at the size
    // the longer one fits at when the store asks for equal sizes.
    void normalizeHomeAndAwayLabelFontSizes();
    // The size at which the label's text fits its width (its font's size unless it shrinks to fit).
    double getApproximateAdjustedFontSizeWithLabel(const Label& label) const;
    // The leading whole number of a text, as a period: 0 without one, at most 99.
    static int64_t periodFromText(const QString& text);

    // --- Clocks --------------------------------------------------------------------------
    bool hasGameClockLabel() const { return m_hasGameClock; }
    bool hasShotClockLabel() const { return m_hasShotClock; }
    TQTimerLabel& gameClockLabel() { return *m_gameClockLabel; }
    TQTimerLabel& shotClockLabel() { return *m_shotClockLabel; }
    // The hockey penalties (away 1, away 2, home 1, home 2), kept with the clocks so a
    // hockey panel made later shows the penalties that run. The panel's timers count on them.
    using PenaltyClocks = std::array<std::shared_ptr<ClockCore>, 4>;
    const PenaltyClocks& hockeyPenaltyClocks() const { return m_hockeyPenaltyClocks; }
    // A rebuilt board takes over the penalties of the board it replaces.
    void setHockeyPenaltyClocks(const PenaltyClocks& clocks);
    // Remaining seconds; 0 for a style without that clock.
    double gameClockTimeRemaining() const;
    double shotClockTimeRemaining() const;
    void timerLabelDidChange(TQTimerLabel& timerLabel) override;
    void timerLabelFinshedCountDownTimerWithTime(TQTimerLabel& timerLabel, double time) override;

    // --- Views ---------------------------------------------------------------------------
    Label& homeLabel() const { return *m_homeLabel; }
    Label& awayLabel() const { return *m_awayLabel; }
    Label& homeScoreLabel() const { return *m_homeScoreLabel; }
    Label& awayScoreLabel() const { return *m_awayScoreLabel; }
    Label& periodLabel() const { return *m_periodLabel; }
    Label& gameTypeLabel() const { return *m_gameTypeLabel; }
    Label& gameDescriptionLabel() const { return *m_gameDescriptionLabel; }
    Label& homeSetScoreLabel() const { return *m_homeSetScoreLabel; }
    Label& awaySetScoreLabel() const { return *m_awaySetScoreLabel; }
    Label& homeMatchScoreLabel() const { return *m_homeMatchScoreLabel; }
    Label& awayMatchScoreLabel() const { return *m_awayMatchScoreLabel; }
    Label& otherValue1Label() const { return *m_otherValue1Label; }
    // The views showing the clocks; null for a style without that clock.
    const std::shared_ptr<ClockLabelView>& gameClockView() const { return m_gameClockView; }
    const std::shared_ptr<ClockLabelView>& shotClockView() const { return m_shotClockView; }
    ImageView& awayTeamLogoImageView() const { return *m_awayTeamLogoImageView; }
    ImageView& homeTeamLogoImageView() const { return *m_homeTeamLogoImageView; }
    ImageView& dynamicImageView() const { return *m_dynamicImageView; }
    ImageView& possessionImageView() const { return *m_possessionImageView; }
    ImageView& brandOneImageView() const { return *m_brandOneImageView; }
    ImageView& brandTwoImageView() const { return *m_brandTwoImageView; }
    // Built when the board is attached; null before.
    const std::shared_ptr<ImageView>& scoreboardImageView() const { return m_scoreboardImageView; }
    const std::shared_ptr<View>& scoreboardView() const { return m_scoreboardView; }
    const std::shared_ptr<View>& dynamcicCanvasViews() const { return m_dynamcicCanvasViews; }

    const SBRgba& colorAway() const { return m_colorAway; }
    const SBRgba& colorHome() const { return m_colorHome; }
    const SBRgba& otherColor1() const { return m_otherColor1; }
    const SBRgba& otherColor2() const { return m_otherColor2; }

    SBStorage& sb() const { return m_services.storage; }
    // Expires when the board goes, so a panel holding it notices a replaced board.
    LifetimeGuard::Token lifetimeToken() const { return m_lifetime.token(); }
    const ScoreboardServices& services() const { return m_services; }

    // --- Hooks ---------------------------------------------------------------------------
    // Renders the views into the video (not while hidden). Boards showing derived values
    // refresh them first, then call this.
    virtual void updateScoreboard();
    // Team-name size in design units.
    virtual double teamLabelFontsize() const { return 99; }
    virtual void createLabels() {}
    // The background at `scoreboardArea`'s size; draw it at `backgroundImageScale()`.
    virtual QImage createBackgroundImage() { return {}; }
    // The style's display name.
    virtual QString scoreboardName() const { return {}; }
    virtual void changeScore(bool up, bool forHome) {
        (void)up;
        (void)forHome;
    }
    virtual void updateDynamicImageView() {}
    virtual void updatePossessionImageView() {}
    virtual void setShotClockHidden(bool hidden, std::optional<SBRgba> withColor) {
        (void)hidden;
        (void)withColor;
    }
    virtual void setPowerPlayClock(const QString& text) { (void)text; }
    virtual void setPowerPlayClock(double away1, double away2, double home1, double home2) {
        (void)away1;
        (void)away2;
        (void)home1;
        (void)home2;
    }
    // Not opaque, aspect-fill, clipped, at the rectangle.
    virtual void setImageAttributes(ImageView& imageView, const QRectF& withRect);

    // Where a board with team logos puts one team's logo and name, in its design units.
    struct TeamLogoPlace {
        QRectF logo;
        QRectF nameBesideLogo;  // empty: the name stays where the board made it
        QRectF nameAlone;       // without the logo the name takes its place too
        QRectF nameFrame(bool withLogo) const { return withLogo ? nameBesideLogo : nameAlone; }
    };
    struct TeamLogoLayout {
        TeamLogoPlace away, home;
    };
    // None for a board that shows no team logos.
    virtual std::optional<TeamLogoLayout> teamLogoLayout() const { return std::nullopt; }

protected:
    void setScoreboardArea(const QRectF& area) { m_scoreboardArea = area; }
    void setColorAway(const SBRgba& color) { m_colorAway = color; }
    void setColorHome(const SBRgba& color) { m_colorHome = color; }
    void setOtherColor1(const SBRgba& color) { m_otherColor1 = color; }
    void setOtherColor2(const SBRgba& color) { m_otherColor2 = color; }
    // Board classes put their own labels in place in createLabels, before positioning.
    void setHomeLabel(std::shared_ptr<Label> label);
    void setAwayLabel(std::shared_ptr<Label> label);
    void setHomeScoreLabel(std::shared_ptr<Label> label);
    void setAwayScoreLabel(std::shared_ptr<Label> label);
    void setPeriodLabel(std::shared_ptr<Label> label);
    void setGameTypeLabel(std::shared_ptr<Label> label);
    void setGameDescriptionLabel(std::shared_ptr<Label> label);
    void setHomeSetScoreLabel(std::shared_ptr<Label> label);
    void setAwaySetScoreLabel(std::shared_ptr<Label> label);
    void setHomeMatchScoreLabel(std::shared_ptr<Label> label);
    void setAwayMatchScoreLabel(std::shared_ptr<Label> label);
    void setOtherValue1Label(std::shared_ptr<Label> label);

    // Boards with a counter band: both counters read "<score type>: <count>".
    void showScoreTypeCounters();
    // The period's ordinal, followed by the game type unless the game clock is
    // shown; the game type alone before the first period.
    void showOrdinalPeriod();

    // The first board of a style gives the store the style's game type, once:
    // `doneKey` in the defaults remembers it. True when it did so now.
    bool setFirstRunGameType(const char* doneKey, const QString& gameType);

    // Boards whose two score labels show the scores name the score from which
    // a new one is refused; the base then draws each accepted score into its
    // label. 0 (the default): the board shows its scores its own way.
    virtual int64_t drawnScoreLimit() const { return 0; }
    // How a drawn score is written into its label: plain digits unless the board draws them otherwise.
    virtual void drawScore(Label& label, int64_t score) const;
    // Both score labels, from the current scores.
    void showScores();
    // A score as this board shows it: a stored one beyond its limit as the highest it draws.
    int64_t shownScore(int64_t score) const;

    // The labels and small image views in placement order (a missing clock is left out).
    std::vector<std::shared_ptr<View>> placedViews() const;
    void post(const char* name, const QVariant& object = {}, const QVariantMap& userInfo = {}) const;

private:
    // Takes, stores and announces a score, with no limit and no drawing.
    void storeHomeScore(int64_t homeScore);
    void storeAwayScore(int64_t awayScore);
    void replaceLabel(std::shared_ptr<Label>& slot, std::shared_ptr<Label> label);
    void setBrandingHidden(bool hidden, bool one);
    // Draws the image as its record and the passing states now say; no change, no render.
    void showBrandingAsDrawn(bool one, bool wasDrawn);
    void loadBrandingView(BrandSettings& record, bool drawn, ImageView& view, const QString& imageName);
    void frameSizeChanged();
    // Where a view laid out at `design` (the board's own units, as createLabels uses them)
    // sits now that the board has been moved into place and scaled onto the canvas.
    QRectF placedFrame(const QRectF& design) const { return m_designToBoard.mapRect(design); }
    std::unique_ptr<TQTimerLabel> makeClock(TQTimerType type, bool live);

    ScoreboardServices m_services;
    NotificationObservation m_syncObservation;

    FrameOutputPtr m_inputFilter;
    std::shared_ptr<ScoreboardBlendFilter> m_outputBlendFilter;
    std::shared_ptr<ScoreboardElement> m_dynamicElement;
    std::vector<FrameTargetLink> m_targets;

    QRectF m_canvasScoreboardArea;
    QSize m_scoreboardCanvasSize;
    bool m_scoreboardHidden = false;
    bool m_labelsHaveBeenScaled = false;
    int64_t m_sbOrientation = 1;

    int64_t m_homeScore = 0;
    int64_t m_awayScore = 0;
    int64_t m_homeSetScore = 0;
    int64_t m_awaySetScore = 0;
    int64_t m_homeMatchScore = 0;
    int64_t m_awayMatchScore = 0;
    int64_t m_otherValue1 = 0;

    std::shared_ptr<Label> m_homeLabel, m_awayLabel, m_homeScoreLabel, m_awayScoreLabel, m_periodLabel,
        m_gameTypeLabel, m_gameDescriptionLabel, m_homeSetScoreLabel, m_awaySetScoreLabel, m_homeMatchScoreLabel,
        m_awayMatchScoreLabel, m_otherValue1Label;

    // Clocks without a style to show them count on a clock that never moves.
    ManualClock m_stillClock{0};
    std::unique_ptr<ManualScheduler> m_stillScheduler;
    bool m_hasGameClock = false;
    bool m_hasShotClock = false;
    std::unique_ptr<TQTimerLabel> m_gameClockLabel, m_shotClockLabel;
    PenaltyClocks m_hockeyPenaltyClocks;
    std::shared_ptr<ClockLabelView> m_gameClockView, m_shotClockView;

    std::shared_ptr<ImageView> m_awayTeamLogoImageView, m_homeTeamLogoImageView, m_dynamicImageView,
        m_possessionImageView, m_brandOneImageView, m_brandTwoImageView, m_scoreboardImageView;
    std::shared_ptr<View> m_dynamcicCanvasViews, m_scoreboardView;

    ScoreboardLocation m_currentLocation = ScoreboardLocation::TopLeft;
    SBRgba m_colorAway, m_colorHome, m_otherColor1, m_otherColor2;
    QPointF m_currentDrawPoint{0, 0};
    // The moves and the scaling every placed view has had since createLabels.
    QTransform m_designToBoard;
    QRectF m_scoreboardArea;
    LifetimeGuard m_lifetime;
};

Q_DECLARE_METATYPE(TQTimerLabel*)
