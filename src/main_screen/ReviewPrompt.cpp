/*
 * Decides when to show the review message and shows it. iTunesUserReviewCheck counts each call in
 * Settings until the count passes kStopsBeforePrompt. Past it, and once per build version, it
 * schedules showPrompt after kPromptDelaySeconds and resets the count. showPrompt checks for a
 * remote again, then shows a two-button alert; the visit answer opens the website through the
 * openUrl service. The static text helpers give translated strings.
 */
#include "main_screen/ReviewPrompt.h"

#include "app/Settings.h"
#include "app/TQAlert.h"

#include <QCoreApplication>

#ifndef VARDLO_WEBSITE
#error "VARDLO_WEBSITE is set by CMakeLists.txt"
#endif

namespace {
// All strings here are translated under the one "ReviewPrompt" context.
QString tr(const char* text) { return QCoreApplication::translate("ReviewPrompt", text); }
}  // namespace

ReviewPrompt::ReviewPrompt(Settings& settings, Scheduler& scheduler, QString buildVersion, QUrl website,
                           Services services)
    : m_settings(settings),
      m_scheduler(scheduler),
      m_buildVersion(std::move(buildVersion)),
      m_website(std::move(website)),
      m_services(std::move(services)) {}

QUrl ReviewPrompt::projectWebsite() { return QUrl(QStringLiteral(VARDLO_WEBSITE)); }

QString ReviewPrompt::title() { return tr("Enjoying Vardlo?"); }

// %1 receives the display form of the address, not its encoded form.
QString ReviewPrompt::message(const QUrl& website) {
    return tr("Thank you for filming your games with Vardlo. If it serves your team well, please tell other teams "
              "about it. News, help and a way to send us your ideas are at %1.")
        .arg(website.toDisplayString());
}

QString ReviewPrompt::visitButton() { return tr("Visit Website"); }
QString ReviewPrompt::dismissButton() { return tr("Not Now"); }

void ReviewPrompt::iTunesUserReviewCheck() {
    // An unset isConnectedToRemote service counts as no remote.
    const bool remote = m_services.isConnectedToRemote && m_services.isConnectedToRemote();
    // Counts 0 to 3 only increment. At 4, with no remote, the check goes on. While a remote is
    // connected the count keeps rising, so the next check without one can prompt.
    if (remote || m_settings.countForReviewCheck() <= kStopsBeforePrompt) {
        m_settings.setCountForReviewCheck(m_settings.countForReviewCheck() + 1);
        return;
    }
    // Leaves the count above the threshold, so every later check in this build returns here.
    if (m_settings.lastVersionPromptedForReview() == m_buildVersion) return;  // once per build
    // The callback releases the timer handle first, since it has fired, then shows the prompt.
    m_promptTimer = ScheduledTimer(m_scheduler, m_scheduler.after(kPromptDelaySeconds, [this] {
        m_promptTimer.release();
        showPrompt();
    }));
    // Recorded when scheduling, not when showing, so a prompt that showPrompt suppresses still
    // uses up this build's chance.
    m_settings.setLastVersionPromptedForReview(m_buildVersion);
    m_settings.setCountForReviewCheck(0);
}

void ReviewPrompt::showPrompt() {
    // A remote that connected meanwhile drives the camera: no message over it.
    if (m_services.isConnectedToRemote && m_services.isConnectedToRemote()) return;
    // The answer callback goes through m_guard.wrap, since the alert answers later. Only a visit
    // answer with an openUrl service opens the site, and its result is ignored.
    TQAlert::display(title(), message(m_website), visitButton(), dismissButton(),
                     m_guard.wrap([this](bool visit) {
                         if (visit && m_services.openUrl) m_services.openUrl(m_website);
                     }));
}
