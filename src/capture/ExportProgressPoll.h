#pragma once
#include "platform/Scheduler.h"
#include "platform/media/MovieMerger.h"

#include <functional>

class ProgressHud;

// Watches a running merge every 0.2 s and tells the HUD and the capture's
// delegate how it goes: a change of progress at once and then at most every
// fifteen polls, -1 after sixteen polls without a change (again every
// sixteen), and 101 once when the merge has completed.
class ExportProgressPoll {
public:
    static constexpr double kInterval = 0.2;

    struct Reading {
        MovieMerger::Status status = MovieMerger::Status::Waiting;
        float progress = 0;
    };

    // `report` hears the progress numbers; `randomDraw` gives 0 to 3 for the waiting text.
    ExportProgressPoll(Scheduler& scheduler, ProgressHud& hud, std::function<Reading()> read,
                       std::function<void(int)> report, std::function<int()> randomDraw);

    void start();
    void stop();
    bool running() const { return m_timer.isActive(); }
    // One poll.
    void updateExportDisplay();

private:
    Scheduler& m_scheduler;
    ProgressHud& m_hud;
    std::function<Reading()> m_read;
    std::function<void(int)> m_report;
    std::function<int()> m_randomDraw;
    ScheduledTimer m_timer;
    float m_lastProgressCheck = 0;
    int m_lastProgressCount = 0;
    int m_lastProgressCountForRemote = 15;
};
