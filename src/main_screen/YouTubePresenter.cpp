/*
 * Builds the live screen's controller and window on the first open, reuses them on later opens,
 * and tears them down on drop or destruction. hooks() wraps these operations in lambdas that
 * capture this, so the presenter must outlive the hooks it hands out. finishBeforeQuit closes the
 * screen and then runs the caller's callback exactly once. That happens either when the client
 * reports that its broadcast requests are finished or when a kQuitWaitSeconds timer fires,
 * whichever comes first.
 */
#include "main_screen/YouTubePresenter.h"

#include "live/YouTubeWindow.h"
#include "live/youtube/YouTubeApi.h"
#include "platform/Log.h"
#include "platform/WindowKeyboard.h"

#include <memory>
#include <utility>

YouTubePresenter::YouTubePresenter(Settings& settings, std::function<YouTubeApi&()> api, Scheduler& scheduler,
                                   YouTubeViewController::ShareServices share, std::function<QWidget*()> parent)
    : m_settings(settings), m_api(std::move(api)), m_scheduler(scheduler), m_share(std::move(share)), m_parent(std::move(parent)) {}

YouTubePresenter::~YouTubePresenter() {
    // Quitting with the screen open closes it as "Done" would.
    if (m_controller) {
        // The delegate is cleared before dismissing, so whatever dismissMe reports has no delegate
        // to reach while the presenter is being destroyed.
        m_controller->setDelegate(nullptr);
        m_controller->dismissMe();
    }
    drop();
}

void YouTubePresenter::finishBeforeQuit(std::function<void()> done) {
    // If open() never ran, the client was never taken, so there is nothing to wait for and done
    // runs at once.
    if (!m_madeScreen) {
        done();
        return;
    }
    if (m_controller) m_controller->dismissMe();
    // m_madeScreen being set means open() already took the client, so this call does not create it
    // for the first time.
    YouTubeApi& api = m_api();
    if (!api.broadcastRequestsPending()) {
        done();
        return;
    }
    // done is shared by the timer and the client's callback. Whichever fires first swaps it for
    // null and runs it, and the other then finds it empty and does nothing.
    auto once = std::make_shared<std::function<void()>>(std::move(done));
    m_quitWait = ScheduledTimer(m_scheduler, m_scheduler.after(kQuitWaitSeconds, [this, once] {
        m_quitWait.release();
        Log::warning("youtube", QStringLiteral("YouTube did not answer within %1 s while Vardlo quit: the broadcast "
                                               "may still be live or listed. End or delete it in YouTube Studio.")
                                    .arg(kQuitWaitSeconds));
        if (auto quit = std::exchange(*once, nullptr)) quit();
    }));
    // When the client answers, the timer is reset so no warning is logged, and done runs here
    // unless the timeout already took it.
    api.afterBroadcastRequests([this, once] {
        m_quitWait.reset();
        if (auto quit = std::exchange(*once, nullptr)) quit();
    });
}

void YouTubePresenter::open(YouTubeViewControllerDelegate& delegate) {
    m_madeScreen = true;
    if (!m_controller) {
        // On the first open the client is taken now. The window gets m_parent's widget as its
        // parent when one is given and is top-level otherwise.
        m_controller = std::make_unique<YouTubeViewController>(m_settings, m_api(), m_scheduler);
        m_controller->setShareServices(m_share);
        m_window = new YouTubeWindow(*m_controller, m_parent ? m_parent() : nullptr);
        m_controller->setDelegate(&delegate);
        m_window->present();
        return;
    }
    // Later opens only swap the delegate and show the existing window. If the parent already
    // deleted the window, the QPointer is null and the controller stays without being shown.
    m_controller->setDelegate(&delegate);
    if (!m_window) return;
    m_window->show();
    WindowKeyboard::takeAsItOpens(*m_window);
}

YouTubeWindow* YouTubePresenter::window() const { return m_window.data(); }

void YouTubePresenter::drop() {
    if (m_window) {
        m_window->hide();  // stores the title and description
        delete m_window.data();
    }
    if (m_controller) m_controller->setDelegate(nullptr);
    m_controller.reset();
}

// The live-state and remote-command hooks do nothing while no controller exists.
LiveControls::VideoPlatform YouTubePresenter::hooks() {
    LiveControls::VideoPlatform hooks;
    hooks.configuration = [this] { return m_api().configuration(); };
    hooks.open = [this](YouTubeViewControllerDelegate& delegate) { open(delegate); };
    hooks.exists = [this] { return exists(); };
    hooks.liveStateDidChange = [this](int state) {
        if (m_controller) m_controller->liveStateDidChange(state);
    };
    hooks.receivedGoLiveCommandFromRemote = [this] {
        if (m_controller) m_controller->receivedGoLiveCommandFromRemote();
    };
    hooks.drop = [this] { drop(); };
    hooks.finishBeforeQuit = [this](std::function<void()> done) { finishBeforeQuit(std::move(done)); };
    return hooks;
}
