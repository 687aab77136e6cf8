/*
 * Provides the part every board shares. The constructor fills every label and image slot with a
 * hidden placeholder, builds the two clocks, live or inert depending on the style, and answers
 * sync requests through `receiveNotification`. Attaching splices a blend filter between the
 * pass-through filter and its two targets, with the dynamic element's overlay as the blend's
 * second input. Rendering happens only when something calls `setNeedsDisplay` on that element.
 * Branding visibility combines each slot's stored flag with the for-a-while states in the store,
 * and a slot's image view is reloaded only when its drawn state changes and its image is missing
 * or stale. The destructor undoes the wiring and clears the callbacks that point back at the
 * board.
 */
#include "scoreboard/ScoreboardBase.h"

#include "app/SBColors.h"
#include "app/Settings.h"
#include "scoreboard/BoardPlacement.h"
#include "scoreboard/ClockLabelView.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBlendFilter.h"
#include "scoreboard/ScoreboardElement.h"
#include "scoreboard/ScoreboardNotifications.h"
#include "scoreboard/VDUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {
// Every slot starts with a real object, so the reference accessors and `placedViews` never meet
// null. A board that never replaces a slot simply shows nothing there.
std::shared_ptr<Label> hiddenLabel() {
    auto label = std::make_shared<Label>();
    label->setHidden(true);
    return label;
}

std::shared_ptr<ImageView> hiddenImageView() {
    auto view = std::make_shared<ImageView>();
    view->setHidden(true);
    return view;
}
}  // namespace

// Initialisation follows declaration order, and `m_services` is declared before
// `m_dynamicElement`, so the element already sees the moved-in scheduler. With no orientation
// callback the orientation is 1.
ScoreboardBase::ScoreboardBase(ScoreboardServices services)
    : m_services(std::move(services)),
      m_dynamicElement(ScoreboardElement::create(m_services.scheduler)),
      m_sbOrientation(m_services.interfaceOrientation ? m_services.interfaceOrientation() : 1) {
    // This caps rendering at one per frame; for example, a 30 fps resolution gives an interval of
    // 1/30 ≈ 0.033 s.
    m_dynamicElement->setFrameInterval(1.0 / BoardPlacement::frameRate(m_services.settings.videoResolutionType()));
    // The handler captures `this`, and the element is shared and may outlive the board, so the
    // destructor clears the handler first.
    m_dynamicElement->setFrameSizeHandler([this](QSize) { frameSizeChanged(); });

    // Every board has these, shown only by the boards that use them.
    m_homeLabel = hiddenLabel();
    m_awayLabel = hiddenLabel();
    m_homeScoreLabel = hiddenLabel();
    m_awayScoreLabel = hiddenLabel();
    m_periodLabel = hiddenLabel();
    m_gameTypeLabel = hiddenLabel();
    m_gameDescriptionLabel = hiddenLabel();
    m_awaySetScoreLabel = hiddenLabel();
    m_homeSetScoreLabel = hiddenLabel();
    m_awayMatchScoreLabel = hiddenLabel();
    m_homeMatchScoreLabel = hiddenLabel();
    m_otherValue1Label = hiddenLabel();

    // A shot clock needs a game clock as well: a style that reports a shot clock but no game clock
    // gets neither.
    const SBStyle style = sb().style();
    m_hasGameClock = VDUtils::hasGameClock(style);
    m_hasShotClock = m_hasGameClock && VDUtils::hasShotClock(style);
    // The direction is read once here, so a later change to `gameClockCountsUp` does not alter
    // this label.
    m_gameClockLabel = makeClock(sb().gameClockCountsUp() ? TQTimerType::Stopwatch : TQTimerType::Countdown,
                                 m_hasGameClock);
    m_shotClockLabel = makeClock(TQTimerType::Countdown, m_hasShotClock);
    // Views exist only for live clocks, which is why `placedViews` and `gameClockView()` can be
    // null or short.
    if (m_hasGameClock) m_gameClockView = std::make_shared<ClockLabelView>(*m_gameClockLabel);
    if (m_hasShotClock) m_shotClockView = std::make_shared<ClockLabelView>(*m_shotClockLabel);
    // Penalty clocks always run on the real scheduler's clock, even for styles without a game
    // clock; `setHockeyPenaltyClocks` can swap them out.
    for (auto& penalty : m_hockeyPenaltyClocks)
        penalty = std::make_shared<ClockCore>(m_services.scheduler.clock(), TQTimerType::Countdown);

    m_awayTeamLogoImageView = hiddenImageView();
    m_homeTeamLogoImageView = hiddenImageView();
    m_dynamicImageView = hiddenImageView();
    m_possessionImageView = hiddenImageView();
    // Both branding views clip, because a full-screen branding image uses aspect-fill and would
    // otherwise spill past its frame.
    for (auto* brand : {&m_brandOneImageView, &m_brandTwoImageView}) {
        *brand = hiddenImageView();
        (*brand)->setClipsToBounds(true);
    }

    // The observer lambda captures `this`, and the observation is held as a member so that its
    // lifetime matches the board.
    m_syncObservation = NotificationObservation(
        m_services.center, m_services.center.addObserver(VDRequestSyncNotification, [this](const Notification& n) {
            receiveNotification(n);
        }));
}

// A null entry is skipped, so the board keeps its own clock in that slot.
void ScoreboardBase::setHockeyPenaltyClocks(const PenaltyClocks& clocks) {
    for (size_t i = 0; i < clocks.size(); ++i)
        if (clocks[i]) m_hockeyPenaltyClocks[i] = clocks[i];
}

// Live clocks report to this board as their delegate. Inert clocks share one lazily made scheduler
// on `m_stillClock`, which stays at 0, so the second inert clock reuses the first one's scheduler.
std::unique_ptr<TQTimerLabel> ScoreboardBase::makeClock(TQTimerType type, bool live) {
    if (live) {
        auto clock = std::make_unique<TQTimerLabel>(m_services.scheduler, type);
        clock->setDelegate(this);
        clock->label().setHidden(true);
        return clock;
    }
    // A style without this clock: it never starts, never tells anyone and reads 0.
    if (!m_stillScheduler) m_stillScheduler = std::make_unique<ManualScheduler>(m_stillClock);
    auto clock = std::make_unique<TQTimerLabel>(*m_stillScheduler, type);
    clock->setDisabled(true);
    clock->label().setHidden(true);
    return clock;
}

// The lifetime is revoked first so that panels holding a token see the board as gone before any
// unwiring. Delegates and the size handler are cleared so that nothing calls back into a
// half-destroyed board.
ScoreboardBase::~ScoreboardBase() {
    m_lifetime.revoke();
    m_dynamicElement->setFrameSizeHandler(nullptr);
    m_gameClockLabel->setDelegate(nullptr);
    m_shotClockLabel->setDelegate(nullptr);
    if (m_outputBlendFilter) m_outputBlendFilter->removeAllTargets();
    if (m_inputFilter) m_inputFilter->removeAllTargets();
    m_dynamicElement->source()->removeAllTargets();
}

// Notification names are Latin-1 C strings and are converted here.
void ScoreboardBase::post(const char* name, const QVariant& object, const QVariantMap& userInfo) const {
    m_services.center.post(QString::fromLatin1(name), object, userInfo);
}

// --- The chain ---------------------------------------------------------------------------

void ScoreboardBase::attachScoreboardToFilter(const FrameOutputPtr& filter) {
    // A null filter, or a second attach, returns without touching the chain.
    if (!filter || m_outputBlendFilter) return;
    // The targets are recorded even when the count check below fails, so `targets()` can be
    // non-empty while `isAttached()` is false.
    m_targets = filter->targets();
    // Exactly the crop output and the preview; anything else is a chain this board doesn't know.
    if (m_targets.size() != 2) return;
    m_inputFilter = filter;
    m_inputFilter->removeAllTargets();

    // The callback holds only a weak pointer, so a blend filter that outlives the element just
    // stops reporting frame sizes.
    m_outputBlendFilter = std::make_shared<ScoreboardBlendFilter>(
        1.0, [element = std::weak_ptr<ScoreboardElement>(m_dynamicElement)](QSize size) {
            if (auto e = element.lock()) e->noteFrameSize(size);
        });
    // The original targets get the blended frames at the same input indices, in the same order:
    // the crop output, then the preview.
    for (const FrameTargetLink& link : m_targets) m_outputBlendFilter->addTarget(link.target, link.index);
    m_inputFilter->addTarget(m_outputBlendFilter, AlphaBlendFilter::kCameraInput);

    // The canvas views exist before the overlay source is connected and before the first render
    // request.
    createDynamicCanvasViews();
    m_dynamicElement->source()->addTarget(m_outputBlendFilter, AlphaBlendFilter::kOverlayInput);
    // `updateScoreboard` does nothing while hidden, which is why a hidden board requests its
    // render directly just after this.
    updateScoreboard();
    // A board hidden from the start still shows its branding images.
    if (m_scoreboardHidden) m_dynamicElement->setNeedsDisplay();
}

// The pending render is flushed and converted before the future is requested, so the generation
// asked for is the one holding the latest values.
QImage ScoreboardBase::grabCameraSnapshotImage(double timeoutSeconds) {
    if (!m_outputBlendFilter) return {};
    // The still shows what was last set, not the overlay of a render still waiting its turn,
    // nor a frame that was being blended with an older overlay when this was asked.
    m_dynamicElement->displayIfNeeded(true);
    // Frames tagged with an older overlay generation are passed over.
    std::future<VideoFramePtr> next = m_outputBlendFilter->nextFrame(m_dynamicElement->source()->generation());
    // A NaN, infinite or negative timeout becomes 0, which only polls; for example, -2 → max(-2,
    // 0) = 0.
    const auto timeout = std::chrono::duration<double>(std::isfinite(timeoutSeconds) ? std::max(timeoutSeconds, 0.0) : 0.0);
    if (next.wait_for(timeout) != std::future_status::ready) return {};
    const VideoFramePtr frame = next.get();
    // A ready future carrying a null frame also yields a null image.
    return frame ? frame->toImage() : QImage();
}

bool ScoreboardBase::displayPendingRender(bool convertNow) { return m_dynamicElement->displayIfNeeded(convertNow); }

int64_t ScoreboardBase::renderCount() const { return m_dynamicElement->renderCount(); }

// While hidden, no render is requested; `setScoreboardHidden` requests its own.
void ScoreboardBase::updateScoreboard() {
    if (m_scoreboardHidden) return;
    m_dynamicElement->setNeedsDisplay();
}

// This is called through the element's frame-size handler whenever the output size changes.
void ScoreboardBase::frameSizeChanged() {
    // A sharper or smaller output wants the background drawn at its own resolution.
    if (m_scoreboardImageView) m_scoreboardImageView->setImage(createBackgroundImage());
}

// --- Showing -----------------------------------------------------------------------------

void ScoreboardBase::setScoreboardHidden(bool hidden) {
    // A repeated value returns before any render.
    if (hidden == m_scoreboardHidden) return;
    m_scoreboardHidden = hidden;
    // Only the board's own view is hidden; the branding image views stay as they are.
    if (m_scoreboardView) m_scoreboardView->setHidden(hidden);
    m_dynamicElement->setNeedsDisplay();
}

void ScoreboardBase::setBrandingOneHidden(bool hidden) { setBrandingHidden(hidden, true); }

void ScoreboardBase::setBrandingTwoHidden(bool hidden) { setBrandingHidden(hidden, false); }

// `hidden` is inverted into a shown value under the Pause cause. `setBrandingShownForAWhile` may
// still reduce it to nullopt.
void ScoreboardBase::setBrandingOneHiddenForAWhile(bool hidden) {
    setBrandingShownForAWhile(1, BrandingWhile::Pause, !hidden);
}

void ScoreboardBase::setBrandingTwoHiddenForAWhile(bool hidden) {
    setBrandingShownForAWhile(2, BrandingWhile::Pause, !hidden);
}

// The drawn state is read before the store changes, so `showBrandingAsDrawn` can tell whether
// anything changed.
void ScoreboardBase::setBrandingHidden(bool hidden, bool one) {
    const bool wasDrawn = sb().brandingIsDrawn(one ? 1 : 2);
    sb().setBrandingIsShown(one ? 1 : 2, !hidden);
    showBrandingAsDrawn(one, wasDrawn);
}

void ScoreboardBase::setBrandingShownForAWhile(int slot, BrandingWhile cause, std::optional<bool> shown) {
    // Slots other than 1 and 2 are ignored.
    if (slot != 1 && slot != 2) return;
    if (shown) {
        // What would be drawn without this cause: the pause lies over the stream.
        const bool stored = (slot == 1 ? sb().brandingOne() : sb().brandingTwo()).isShown();
        const std::optional<bool> under =
            cause == BrandingWhile::Pause ? sb().brandingShownForAWhile(slot, BrandingWhile::Stream) : std::nullopt;
        // A state equal to what would be drawn without it is stored as nullopt. For example, with
        // slot 1 stored as shown and no Stream state, a Pause asking `true` clears the Pause
        // state; if Stream says `false`, the same request is kept.
        if (*shown == under.value_or(stored)) shown.reset();
    }
    const bool wasDrawn = sb().brandingIsDrawn(slot);
    sb().setBrandingShownForAWhile(slot, cause, shown);
    showBrandingAsDrawn(slot == 1, wasDrawn);
}

// The views' hidden flags stand in for the previous drawn state, since the store has already
// changed.
void ScoreboardBase::showBrandingAsStored() {
    // The store changed under the views: what they show is what was drawn.
    showBrandingAsDrawn(true, !m_brandOneImageView->isHidden());
    showBrandingAsDrawn(false, !m_brandTwoImageView->isHidden());
}

void ScoreboardBase::showBrandingAsDrawn(bool one, bool wasDrawn) {
    const bool drawn = sb().brandingIsDrawn(one ? 1 : 2);
    ImageView& view = one ? *m_brandOneImageView : *m_brandTwoImageView;
    // An unchanged drawn state means no reload and no render.
    if (drawn == wasDrawn) return;  // already as asked
    const BrandSettings& record = one ? sb().brandingOne() : sb().brandingTwo();
    // `updateBrandingViews` reloads both slots, not only this one.
    if (view.image().isNull() || record.updatedNeeded()) updateBrandingViews();
    view.setHidden(!drawn);
    m_dynamicElement->setNeedsDisplay();
}

// Only a drawn slot is loaded, and the record's update flag is cleared only then, so a hidden
// record keeps asking for a reload. The frame depends on the canvas size at load time.
void ScoreboardBase::loadBrandingView(BrandSettings& record, bool drawn, ImageView& view, const QString& imageName) {
    if (drawn) {
        view.setImage(m_services.images.imageFromDocumentsDirectoryWithName(imageName));
        view.setContentMode(record.imageIsFullScreen() ? ContentMode::ScaleAspectFill : ContentMode::ScaleAspectFit);
        view.setFrame(record.frameForBrandingImage(m_scoreboardCanvasSize));
        view.setAlpha(record.opacity());
        record.setUpdatedNeeded(false);
    }
    view.setHidden(!drawn);
}

// Each slot reads its own fixed file name from the documents directory.
void ScoreboardBase::updateBrandingViews() {
    loadBrandingView(sb().brandingOne(), sb().brandingIsDrawn(1), *m_brandOneImageView,
                     QStringLiteral("BrandingImage"));
    loadBrandingView(sb().brandingTwo(), sb().brandingIsDrawn(2), *m_brandTwoImageView,
                     QStringLiteral("BrandingTwoImage"));
}

QString ScoreboardBase::awayLogoName() const {
    // The style comes from the board's display name; `false` selects the away file and `true` the
    // home file.
    return sb().teamLogoFile(VDUtils::stringToStyle(scoreboardName()), false);
}

QString ScoreboardBase::homeLogoName() const {
    return sb().teamLogoFile(VDUtils::stringToStyle(scoreboardName()), true);
}

void ScoreboardBase::updateLogoViews() {
    const std::optional<TeamLogoLayout> layout = teamLogoLayout();
    bool namesMoved = false;
    // Without a layout, only the image and the hidden flag change. An empty `nameBesideLogo`
    // leaves the name where the board made it; otherwise `nameFrame(use)` picks the frame beside
    // the logo or the frame used alone.
    const auto show = [&](bool use, const QString& name, ImageView& view, Label& label, const TeamLogoPlace* place) {
        if (use && !name.isEmpty()) view.setImage(m_services.images.imageFromDocumentsDirectoryWithName(name));
        if (place) {
            if (use) setImageAttributes(view, placedFrame(place->logo));
            if (!place->nameBesideLogo.isEmpty()) {
                const QRectF frame = placedFrame(place->nameFrame(use));
                const QRectF now = label.frame();
                // The tolerance keeps rounding noise from the design-to-board transform from
                // counting as a move, and only a real move triggers font renormalisation.
                const auto apart = [](double a, double b) { return std::abs(a - b) > 1e-6; };
                if (apart(frame.x(), now.x()) || apart(frame.y(), now.y()) || apart(frame.width(), now.width()) ||
                    apart(frame.height(), now.height())) {
                    label.setFrame(frame);
                    namesMoved = true;
                }
            }
        }
        view.setHidden(!use);
    };
    // Away is handled before home; with no layout, the place pointer is null.
    show(sb().useAwayLogo(), awayLogoName(), *m_awayTeamLogoImageView, *m_awayLabel, layout ? &layout->away : nullptr);
    show(sb().useHomeLogo(), homeLogoName(), *m_homeTeamLogoImageView, *m_homeLabel, layout ? &layout->home : nullptr);
    // A name that changed its width fits its text again.
    if (namesMoved) normalizeHomeAndAwayLabelFontSizes();
}

// The colours are parsed from their stored strings before the background is redrawn, because
// `createBackgroundImage` reads these fields.
void ScoreboardBase::updateScoreboardImage() {
    m_colorAway = SBColors::sbColorFromString(sb().colorAwayTeam());
    m_colorHome = SBColors::sbColorFromString(sb().colorHomeTeam());
    m_otherColor1 = SBColors::sbColorFromString(sb().otherColor1());
    m_otherColor2 = SBColors::sbColorFromString(sb().otherColor2());
    if (m_scoreboardImageView) m_scoreboardImageView->setImage(createBackgroundImage());
    updateScoreboard();
}

// This is the default for the virtual hook, which boards may override.
void ScoreboardBase::setImageAttributes(ImageView& imageView, const QRectF& withRect) {
    imageView.setContentMode(ContentMode::ScaleAspectFill);
    imageView.setClipsToBounds(true);
    imageView.setFrame(withRect);
}

// --- Label slots -------------------------------------------------------------------------

void ScoreboardBase::replaceLabel(std::shared_ptr<Label>& slot, std::shared_ptr<Label> label) {
    // A null label is ignored, so the slot keeps its placeholder and stays non-null.
    if (label) slot = std::move(label);
}

void ScoreboardBase::setHomeLabel(std::shared_ptr<Label> l) { replaceLabel(m_homeLabel, std::move(l)); }
void ScoreboardBase::setAwayLabel(std::shared_ptr<Label> l) { replaceLabel(m_awayLabel, std::move(l)); }
void ScoreboardBase::setHomeScoreLabel(std::shared_ptr<Label> l) { replaceLabel(m_homeScoreLabel, std::move(l)); }
void ScoreboardBase::setAwayScoreLabel(std::shared_ptr<Label> l) { replaceLabel(m_awayScoreLabel, std::move(l)); }
void ScoreboardBase::setPeriodLabel(std::shared_ptr<Label> l) { replaceLabel(m_periodLabel, std::move(l)); }
void ScoreboardBase::setGameTypeLabel(std::shared_ptr<Label> l) { replaceLabel(m_gameTypeLabel, std::move(l)); }
void ScoreboardBase::setGameDescriptionLabel(std::shared_ptr<Label> l) {
    replaceLabel(m_gameDescriptionLabel, std::move(l));
}
void ScoreboardBase::setHomeSetScoreLabel(std::shared_ptr<Label> l) { replaceLabel(m_homeSetScoreLabel, std::move(l)); }
void ScoreboardBase::setAwaySetScoreLabel(std::shared_ptr<Label> l) { replaceLabel(m_awaySetScoreLabel, std::move(l)); }
void ScoreboardBase::setHomeMatchScoreLabel(std::shared_ptr<Label> l) {
    replaceLabel(m_homeMatchScoreLabel, std::move(l));
}
void ScoreboardBase::setAwayMatchScoreLabel(std::shared_ptr<Label> l) {
    replaceLabel(m_awayMatchScoreLabel, std::move(l));
}
void ScoreboardBase::setOtherValue1Label(std::shared_ptr<Label> l) { replaceLabel(m_otherValue1Label, std::move(l)); }

// The order is twelve labels, then the clocks that exist, then four image views, giving 16 to 18
// views. Branding and background views are not included.
std::vector<std::shared_ptr<View>> ScoreboardBase::placedViews() const {
    std::vector<std::shared_ptr<View>> views{m_homeLabel,           m_awayLabel,           m_homeScoreLabel,
                                             m_awayScoreLabel,      m_homeSetScoreLabel,   m_awaySetScoreLabel,
                                             m_homeMatchScoreLabel, m_awayMatchScoreLabel, m_otherValue1Label,
                                             m_periodLabel,         m_gameTypeLabel,       m_gameDescriptionLabel};
    if (m_gameClockView) views.push_back(m_gameClockView);
    if (m_shotClockView) views.push_back(m_shotClockView);
    for (const auto& image : {m_awayTeamLogoImageView, m_homeTeamLogoImageView, m_dynamicImageView,
                              m_possessionImageView})
        views.push_back(image);
    return views;
}
