#include "main_screen/PhotoHighlightControls.h"

#include "app/CustomPhotoAlbum.h"
#include "app/Settings.h"
#include "app/TQAlert.h"
#include "capture/SaveUtils.h"
#include "main_screen/ComingToast.h"
#include "main_screen/MainScreenRemote.h"
#include "main_screen/MainScreenSession.h"
#include "main_screen/RemoteCodes.h"
#include "main_screen/ScreenActivity.h"
#include "main_screen/SoundPlayer.h"
#include "platform/MainQueue.h"
#include "platform/MediaStore.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBase.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr double kNotCapturedToastSeconds = 2.5;
constexpr double kSavingToastSeconds = 10;
// A "Save During" clip starts no earlier than this far into the recording.
constexpr double kEarliestClipStart = 0.5;
using coming_toast::kComingToastSeconds;

PhotoHighlightControls::Services withDefaults(PhotoHighlightControls::Services services) {
    if (!services.savePhoto)
        services.savePhoto = [](const QImage& image, const QString& album, std::function<void(std::optional<QString>)> done) {
            CustomPhotoAlbum::saveImage(
                MediaStore::sharedLibrary(), image, album, [done](const CustomPhotoAlbum::Saved&) { done(std::nullopt); },
                [done](const MediaError& error) { done(error.description); });
        };
    // A highlights service given alone takes a stopped recording's clips too, placed nowhere.
    if (services.addHighlight && !services.addHighlightOfStoppedRecording)
        services.addHighlightOfStoppedRecording = [add = services.addHighlight](
                                                      double start, double duration,
                                                      const std::optional<HighlightNotes::Note>&) { add(start, duration); };
    if (services.addHighlight && !services.locateHighlight)
        services.locateHighlight = [](double, double) { return std::optional<HighlightNotes::Note>(); };
    if (!services.addHighlight)
        services.addHighlight = [](double start, double duration) { SaveUtils::getInstance().addHighlight(start, duration); };
    if (!services.locateHighlight)
        services.locateHighlight = [](double start, double duration) {
            return SaveUtils::getInstance().locateHighlight(start, duration);
        };
    if (!services.addHighlightOfStoppedRecording)
        services.addHighlightOfStoppedRecording = [](double start, double duration,
                                                     const std::optional<HighlightNotes::Note>& located) {
            SaveUtils::getInstance().addHighlightOfStoppedRecording(start, duration, located);
        };
    if (!services.mainQueue) services.mainQueue = [](std::function<void()> task) { MainQueue::async(std::move(task)); };
    return services;
}
}  // namespace

PhotoHighlightControls::PhotoHighlightControls(Settings& settings, SBStorage& sb, Scheduler& scheduler,
                                               const ScreenActivity& activity, MainScreenRemote& remote,
                                               ScreenButtonState& photoButton, Screen& screen, Services services)
    : m_settings(settings),
      m_sb(sb),
      m_scheduler(scheduler),
      m_activity(activity),
      m_remote(remote),
      m_photoButton(photoButton),
      m_screen(screen),
      m_services(withDefaults(std::move(services))) {}

void PhotoHighlightControls::toast(const QString& message, const QString& title, double seconds) {
    TQAlert::makeToast(message, title, seconds);
}

// ---- The photo button

void PhotoHighlightControls::setupTopButton() {
    m_photoButton.selected = false;
    m_photoButton.selectedImage.clear();
    m_photoButton.enabled = true;
    switch (m_settings.photoButtonSingleTap()) {
    case GestureOption::GestureOptionPhotoCapture: m_photoButton.image = QStringLiteral("Sidebar-Shutter"); break;
    case GestureOption::GestureOptionHighlights:
        m_photoButton.image = QStringLiteral("Sidebar-Highlights");
        m_photoButton.enabled = m_activity.isRecordingOrStreaming();
        break;
    case GestureOption::GestureOptionShareScore: m_photoButton.image = QStringLiteral("Sidebar-Share"); break;
    case GestureOption::GestureOptionBrandingAdOne:
    case GestureOption::GestureOptionBrandingAdTwo: {
        m_photoButton.image = QStringLiteral("Sidebar-BrandingShow");
        m_photoButton.selectedImage = QStringLiteral("Sidebar-BrandingHide");
        const bool one = m_settings.photoButtonSingleTap() == GestureOption::GestureOptionBrandingAdOne;
        m_photoButton.selected = m_sb.brandingIsDrawn(one ? 1 : 2);
        break;
    }
    }
    m_screen.changed();
}

void PhotoHighlightControls::toggleTakePhotoTopButton() {
    const int option = static_cast<int>(m_settings.photoButtonSingleTap());
    if (option == int(GestureOption::GestureOptionBrandingAdOne) || option == int(GestureOption::GestureOptionBrandingAdTwo))
        toggleBranding(option, true);
    else
        handleGestureOption(option);
}

void PhotoHighlightControls::handleGestureOption(int option) {
    switch (option) {
    case int(GestureOption::GestureOptionPhotoCapture): photoAction(); break;
    case int(GestureOption::GestureOptionHighlights): captureHighlightClip(); break;
    case int(GestureOption::GestureOptionShareScore): {
        if (!m_services.shareScore) {
            TQAlert::makeToast(QStringLiteral("Sharing the score is coming in a later version of Vardlo."),
                               QStringLiteral("Not Available Yet"), kComingToastSeconds);
            break;
        }
        ScoreboardBase* board = m_screen.liveSession().scoreboard();
        m_services.shareScore(board ? board->getScoreString() : QString(), imageFromVideo());
        break;
    }
    case int(GestureOption::GestureOptionBrandingAdOne):
    case int(GestureOption::GestureOptionBrandingAdTwo): toggleBranding(option, false); break;
    default: break;
    }
}

void PhotoHighlightControls::toggleBranding(int option, bool followButton) {
    const bool one = option == int(GestureOption::GestureOptionBrandingAdOne);
    // What is drawn now, a pause's branding included, is what the toggle turns over.
    bool hidden = m_sb.brandingIsDrawn(one ? 1 : 2);
    if (followButton) {
        // The button's selected state is what the user sees: the image follows it.
        m_photoButton.selected = !m_photoButton.selected;
        hidden = !m_photoButton.selected;
    }
    if (one) m_screen.liveSession().setBrandingOneHidden(hidden);
    else m_screen.liveSession().setBrandingTwoHidden(hidden);
    m_screen.changed();
}

// ---- Photo

void PhotoHighlightControls::photoAction() {
    // The shutter sounds only while nothing is recorded, so that it never lands in a movie.
    if (m_screen.liveSession().movieWriterStatus() == TQMovieWriterStatus::Stopped && m_services.sounds)
        m_services.sounds->playSystemSound(SoundPlayer::kShutterSound);
    takePhotoFromVideo();
}

QImage PhotoHighlightControls::imageFromVideo() {
    return m_screen.liveSession().currentImage();
}

void PhotoHighlightControls::takePhotoFromVideo() {
    m_screen.flashEffect();
    const QImage image = imageFromVideo();
    if (image.isNull()) {
        toast(QStringLiteral("No picture came from the camera, so no photo was taken."),
              QString::fromLatin1(kPhotoNotSavedTitle), kNotCapturedToastSeconds);
        return;
    }
    const auto report = [this](std::optional<QString> error) {
        if (!error) return;
        toast(QStringLiteral("The photo could not be saved: %1").arg(*error), QString::fromLatin1(kPhotoNotSavedTitle),
              kNotCapturedToastSeconds * 2);
    };
    m_services.savePhoto(image, m_settings.libraryAlbumName(),
                         [queue = m_services.mainQueue, report = m_alive.wrap(report)](std::optional<QString> error) {
                             queue([report, error]() mutable { report(error); });
                         });
}

// ---- Highlights

void PhotoHighlightControls::captureHighlightClip() {
    if (m_settings.highlightsMode() == HighlightsMode::Off) {
        TQAlert::makeToast(QStringLiteral("Highlights are not enabled. Turn on from Settings"));
        return;
    }
    if (!m_activity.videoRecordingIsActive() && !m_activity.videoRecordingIsPaused()) {
        toast(QStringLiteral("Must be recording video to capture a highlight clip"),
              QStringLiteral("Highlight Not Captured"), kNotCapturedToastSeconds);
        return;
    }
    if (m_settings.highlightsPromptForDurationIsOn()) {
        createHighlightClipFromDialog();
        return;
    }
    captureHighlight(double(m_settings.highlightsClipDuration()), false);
}

void PhotoHighlightControls::createHighlightClipFromDialog() {
    m_prompt = momentNow();
    m_screen.changed();
}

bool PhotoHighlightControls::closePromptOfEndedRecording() {
    if (!m_prompt || !recordingEnded(*m_prompt)) return false;
    m_prompt.reset();
    return true;
}

QStringList PhotoHighlightControls::setHighlightsPromptForUserButtons() const {
    const int64_t lengths[kPromptButtons] = {m_settings.highlightsClipDuration(), m_settings.highlightsClipDuration2(),
                                              m_settings.highlightsClipDuration3(), m_settings.highlightsClipDuration4()};
    QStringList titles;
    for (int64_t seconds : lengths)
        titles << (seconds <= 0 ? QString::fromLatin1(kLastPauseTitle) : QString::number(seconds));
    return titles;
}

void PhotoHighlightControls::setHighlightClipDuration(int button) {
    if (!m_prompt || button < 1 || button > kPromptButtons) return;
    const Moment moment = *std::exchange(m_prompt, std::nullopt);
    m_screen.changed();
    // The title's number is the length; "Last Pause" reads 0.
    const double seconds = setHighlightsPromptForUserButtons().at(button - 1).toDouble();
    captureHighlight(seconds, moment, false);
}

void PhotoHighlightControls::cancelHighlightPrompt() {
    if (!std::exchange(m_prompt, std::nullopt)) return;
    m_screen.changed();
}

PhotoHighlightControls::Moment PhotoHighlightControls::momentNow() const {
    MainScreenSession* session = m_activity.session();
    // Recording in clips, every clip's file starts at 0.
    const double lastPause = session && session->captureAndSaveUsingVideoClips() ? 0 : m_screen.pauseClipStartTime();
    return {m_activity.movieWriterDuration(), lastPause, m_screen.recordingSubject()};
}

bool PhotoHighlightControls::recordingEnded(const Moment& moment) const {
    return moment.recording.expired() || (!m_activity.videoRecordingIsActive() && !m_activity.videoRecordingIsPaused());
}

bool PhotoHighlightControls::captureHighlight(double seconds, bool fromRemote) {
    return captureHighlight(seconds, momentNow(), fromRemote);
}

bool PhotoHighlightControls::captureHighlight(double seconds, double capturedTime, bool fromRemote) {
    Moment moment = momentNow();
    moment.capturedTime = capturedTime;
    return captureHighlight(seconds, moment, fromRemote);
}

bool PhotoHighlightControls::captureHighlight(double seconds, const Moment& moment, bool fromRemote) {
    const HighlightsMode mode = m_settings.highlightsMode();
    if (mode == HighlightsMode::Off || !std::isfinite(seconds) || seconds < 0) return false;
    // A highlight of a recording that has ended is not cut: not from that
    // recording, whose file is being saved, and never from a later one.
    if (recordingEnded(moment)) return false;
    const double t = moment.capturedTime;
    double start = 0;
    double length = seconds;
    if (seconds != 0) {
        start = seconds > t ? 0 : std::ceil(t - seconds);
        // Rounded up, the clip ends up to a second past the moment. A paused
        // recording holds nothing past its pause until a resume that may never
        // come: the clip then ends at the moment asked, still whole.
        if (seconds <= t && m_activity.videoRecordingIsPaused() && start + length > m_activity.movieWriterDuration())
            start = t - seconds;
    } else {
        start = std::ceil(moment.lastPause);
        length = t - start;
        if (length < kShortestLastPauseClip) {
            toast(QStringLiteral("The last pause ended less than a second ago: there is no clip to save yet."),
                  QStringLiteral("Highlight Not Captured"), kNotCapturedToastSeconds);
            return false;
        }
    }
    if (mode == HighlightsMode::SaveAfter) {
        m_services.addHighlight(start, length);
    } else {
        // Should the recording end before the cut, its file holds the clip
        // only up to the moment asked: the clip ends there, still whole. The
        // stop's save leaves out the start of a noted clip: reaching back over
        // it, the clip made is the one asked.
        // A clip asked before there was as much to cut starts half a second
        // in, cut now or at the stop.
        const bool early = seconds != 0 && start == 0;
        const double recordedStart = seconds == 0 ? start
                                     : early      ? kEarliestClipStart - SaveUtils::kNotedLeadIn
                                                  : std::max(0.0, t - seconds - SaveUtils::kNotedLeadIn);
        PendingCut cut{.moment = moment,
                       .recordedStart = recordedStart,
                       .recordedLength = seconds == 0 ? length : t - recordedStart};
        if (start == 0) start = kEarliestClipStart;
        // A recording shorter than the length asked gives what it held then.
        if (seconds > t) length = t - start;
        if (length <= 0) {
            toast(QStringLiteral("Too little has been recorded yet: there is no clip to save."),
                  QStringLiteral("Highlight Not Captured"), kNotCapturedToastSeconds);
            return false;
        }
        cut.id = ++m_nextCutId;
        cut.start = start;
        cut.length = length;
        // Found now, while the files hold it: should the recording end before the
        // cut, the clip's note on disk names them.
        cut.located = m_services.locateHighlight(cut.recordedStart, cut.recordedLength);
        m_pendingCuts.push_back(cut);
        TQAlert::makeToast(QStringLiteral("Saving Highlight..."), QString(), kSavingToastSeconds);
        m_scheduler.after(kSaveDuringDelay, m_alive.wrap([this, id = cut.id] { saveDuring(id); }));
    }
    if (fromRemote) m_remote.sendStatus(int64_t(RemoteStatusCode::HighlightMade), 0);
    return true;
}

void PhotoHighlightControls::saveDuring(uint64_t id) {
    const auto it = std::ranges::find(m_pendingCuts, id, &PendingCut::id);
    // Handed over already: its recording ended within the delay.
    if (it == m_pendingCuts.end()) return;
    const PendingCut cut = *it;
    m_pendingCuts.erase(it);
    if (recordingEnded(cut.moment)) {
        handOver(cut);
        return;
    }
    // The clip keeps its length even where it ends past what the file holds
    // yet (its start was rounded up, the writer lags behind the camera): the
    // recording cuts it once its file holds that stretch, by the movie's own
    // time, however long that takes. By default the recording cuts it: it
    // knows where its file holds that stretch.
    if (m_services.saveHighlight) m_services.saveHighlight(cut.start, cut.length);
    else if (MainScreenSession* session = m_activity.session()) session->saveHighlight(cut.start, cut.length);
}

void PhotoHighlightControls::handOverClipsOfEndedRecording() {
    // Taken out first: a clip of a recording still running stays.
    std::vector<PendingCut> ended;
    std::erase_if(m_pendingCuts, [&](const PendingCut& cut) {
        if (!recordingEnded(cut.moment)) return false;
        ended.push_back(cut);
        return true;
    });
    for (const PendingCut& cut : ended) handOver(cut);
}

// The recording's file is being saved: the clip is cut from the finished
// file with the highlights noted for it, once, before that file is moved.
void PhotoHighlightControls::handOver(const PendingCut& cut) {
    m_services.addHighlightOfStoppedRecording(cut.recordedStart, cut.recordedLength, cut.located);
}
