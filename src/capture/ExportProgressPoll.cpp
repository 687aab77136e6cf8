/*
 * Polls a merge's status through the read callback on a repeating scheduler timer. Each reading
 * becomes HUD text, mode and progress, plus numbers for the report callback. start resets the
 * counters and arms the timer, and each completed, failed or cancelled status stops it again.
 */
#include "capture/ExportProgressPoll.h"

#include "capture/ProgressHud.h"

#include <QCoreApplication>

namespace {
QString trExportProgress(const char* text) { return QCoreApplication::translate("TQRecordingControl", text); }
}  // namespace

ExportProgressPoll::ExportProgressPoll(Scheduler& scheduler, ProgressHud& hud, std::function<Reading()> read,
                                       std::function<void(int)> report, std::function<int()> randomDraw)
    : m_scheduler(scheduler),
      m_hud(hud),
      m_read(std::move(read)),
      m_report(std::move(report)),
      m_randomDraw(std::move(randomDraw)) {}

void ExportProgressPoll::start() {
    m_lastProgressCheck = 0;
    m_lastProgressCount = 0;
    // Starting the remote counter at 15 lets the first change of progress reach report at once.
    m_lastProgressCountForRemote = 15;
    m_timer = ScheduledTimer(m_scheduler, m_scheduler.every(kInterval, [this] { updateExportDisplay(); }));
}

void ExportProgressPoll::stop() { m_timer.reset(); }

void ExportProgressPoll::updateExportDisplay() {
    const Reading reading = m_read();
    switch (reading.status) {
    case MovieMerger::Status::Completed:
        stop();
        m_hud.setMode(ProgressHud::Mode::Indeterminate);
        m_hud.setLabel(trExportProgress("    Saving...    "));
        // The timer was stopped just before, so 101 goes out once and no later poll follows it.
        m_report(101);
        return;
    case MovieMerger::Status::Failed:
    case MovieMerger::Status::Cancelled:
        stop();
        return;
    case MovieMerger::Status::Waiting:
        return;
    case MovieMerger::Status::Exporting:
        break;
    }
    const float p = reading.progress;
    // Both counters are read before they step: n counts polls since the last change, r counts
    // polls since the last report.
    const int n = m_lastProgressCount++;
    const int r = m_lastProgressCountForRemote++;
    // A first reading of 0 equals the reset value and counts as no change.
    if (p != m_lastProgressCheck) {
        if (r >= 15) {
            m_report(int(p * 100));
            m_lastProgressCountForRemote = 0;
        }
        m_hud.setLabel(trExportProgress("Creating Video..."));
        m_hud.setMode(ProgressHud::Mode::AnnularDeterminate);
        m_hud.setProgress(p);
        m_lastProgressCheck = p;
        m_lastProgressCount = 0;
        return;
    }
    // At 0.2 s a poll, the sixteen unchanged polls before -1 take about 3.2 s. The count then
    // restarts, so the waiting text repeats on the same rhythm.
    if (n < 15) return;
    m_report(-1);
    m_hud.setMode(ProgressHud::Mode::Indeterminate);
    // Without a draw function the default text is always shown.
    switch (m_randomDraw ? m_randomDraw() : 0) {
    case 1: m_hud.setLabel(trExportProgress("    Still Working...     ")); break;
    case 2: m_hud.setLabel(trExportProgress("Patience you must have...")); break;
    default: m_hud.setLabel(trExportProgress("Can take a minute or more")); break;
    }
    m_lastProgressCount = 0;
}
