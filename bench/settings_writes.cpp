// What the settings file costs the GUI thread on the camera screen's busiest
// paths: 200 team swaps from the remote (with two team logos of the user's)
// and 200 score taps on the board, through the real command handler and
// screen controller, with the board store over a settings file on disk.
// Baseline: the same work with a write of the whole file (and its sync) at
// every value, as the store did before its writes were put together.
// Coalesced: the program's set-up, the interval paced by a manual clock at
// 10 ms a change; the writer thread's own time is printed beside it but is
// not the GUI thread's. Each figure is the GUI thread's wall time (what the
// user waits) and its CPU time (what a busy machine does not inflate); the
// rest of a swap or tap is the board's own redraw. Last line:
// `ratio <coalesced ÷ write per value, wall time>`.
#include "main_screen/RemoteCommandFixture.h"
#include "scoreboard/VDUtils.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

using Clock = std::chrono::steady_clock;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Bench final : RemoteCommandFixture {
    void TestBody() override {}

    void putLogos() {
        const ImageStore images = board->services().images;
        QDir().mkpath(images.documentsDir());
        QImage home(200, 100, QImage::Format_ARGB32), away(200, 100, QImage::Format_ARGB32);
        home.fill(Qt::red);
        away.fill(Qt::blue);
        (void)images.savePNGImageWithName(home, VDUtils::teamLogo(SBStyle::Logoboard, true));
        (void)images.savePNGImageWithName(away, VDUtils::teamLogo(SBStyle::Logoboard, false));
    }

    struct Figures {
        double swapsMs = 0, tapsMs = 0, writerMs = 0;
        double swapsCpuMs = 0, tapsCpuMs = 0;
        int64_t writes = 0;
    };

    Figures run(bool coalesced) {
        if (coalesced) defaults.coalesceWrites(scheduler);
        launchWithBoard(SBStyle::Logoboard);
        putLogos();
        Figures f;
        const int64_t writesBefore = defaults.fileWrites();
        auto timed = [&](double& cpu, const std::function<void(int)>& change) {
            double gui = 0;
            cpu = 0;
            for (int i = 1; i <= 200; ++i) {
                const auto start = Clock::now();
                const double cpuStart = threadCpuMs();
                change(i);
                if (coalesced) scheduler.advance(0.01);  // the timer's part runs here too
                cpu += threadCpuMs() - cpuStart;
                gui += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            }
            return gui;
        };
        f.swapsMs = timed(f.swapsCpuMs, [this](int) { command(QStringLiteral("25:0")); });
        f.tapsMs = timed(f.tapsCpuMs, [this](int i) {
            if (i % 2) controller->setHomeScore(board->homeScore() + 1);
            else controller->setAwayScore(board->awayScore() + 1);
        });
        const auto start = Clock::now();
        scheduler.advance(UserDefaults::kWriteDelay);
        defaults.flush();
        f.writerMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        f.writes = defaults.fileWrites() - writesBefore;
        return f;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The settings file on the disk the program uses, not a memory file system.
    QTemporaryDir home(QDir::current().filePath("settings-writes-XXXXXX"));
    qputenv("VARDLO_HOME", home.path().toUtf8());
    qputenv("TMPDIR", home.path().toUtf8());
    QApplication app(argc, argv);

    Bench::Figures perValue, coalesced;
    {
        Bench bench;
        perValue = bench.run(false);
    }
    {
        Bench bench;
        coalesced = bench.run(true);
    }
    std::printf("write per value: 200 swaps %.1f ms (CPU %.1f), 200 score taps %.1f ms (CPU %.1f) on the GUI thread, "
                "%lld file writes\n",
                perValue.swapsMs, perValue.swapsCpuMs, perValue.tapsMs, perValue.tapsCpuMs,
                static_cast<long long>(perValue.writes));
    std::printf("coalesced:       200 swaps %.1f ms (CPU %.1f), 200 score taps %.1f ms (CPU %.1f) on the GUI thread, "
                "%lld file writes (last write on the writer thread %.1f ms)\n",
                coalesced.swapsMs, coalesced.swapsCpuMs, coalesced.tapsMs, coalesced.tapsCpuMs,
                static_cast<long long>(coalesced.writes), coalesced.writerMs);
    const double ratio = (coalesced.swapsMs + coalesced.tapsMs) / (perValue.swapsMs + perValue.tapsMs);
    std::printf("ratio %.4f\n", ratio);
    return 0;
}
