/*
 * Draws and reads 32-bit latency stamps, and runs the ffmpeg subscriber that turns them into
 * delays. The subscriber's thread reads ffmpeg's grey raw pictures from a pipe one whole picture
 * at a time, reads each picture's stamp and keeps its distance from the clock. stop() ends ffmpeg
 * first, so the thread's read sees the pipe's end, then joins the thread and only then closes the
 * pipe.
 */
#include "support/LatencyStamp.h"

#include "support/HelperProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>

namespace LatencyStamp {
namespace {
constexpr int kStampBits = 32;
constexpr int kStampBlock = 24;
}  // namespace

int64_t monotonicUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Bit 31 comes first, and each bit is a 24-pixel square in rows 24 to 47, starting at x 24, so the
// picture must be at least 24 + 32 × 24 = 792 pixels wide and 48 high; 235 and 16 are video-range
// white and black.
void draw(uint8_t* luma, int stride, uint32_t stamp) {
    for (int bit = 0; bit < kStampBits; ++bit) {
        const uint8_t v = (stamp >> (kStampBits - 1 - bit)) & 1 ? 235 : 16;
        for (int y = kStampBlock; y < 2 * kStampBlock; ++y)
            std::memset(luma + y * stride + kStampBlock + bit * kStampBlock, v, kStampBlock);
    }
}

bool read(const uint8_t* grey, int width, uint32_t& stamp) {
    stamp = 0;
    for (int bit = 0; bit < kStampBits; ++bit) {
        const int cx = kStampBlock + bit * kStampBlock + kStampBlock / 2;
        const int cy = kStampBlock + kStampBlock / 2;
        const int v = grey[cy * width + cx];
        // A block centre between 60 and 190 is neither black nor white, so the whole stamp is
        // refused rather than split at 128.
        if (v > 60 && v < 190) return false;
        stamp = (stamp << 1) | (v >= 128 ? 1u : 0u);
    }
    return true;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank, rounded: for 5 values, p = 0.95 gives index 3.8 + 0.5, so 4, the largest; p =
    // 0.5 gives 2, the median.
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

Child spawn(const std::vector<std::string>& args, bool withStdin, bool withStdout) {
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    // The pipes close on exec; dup2 makes copies without that flag, so the child keeps only fd 0
    // and 1.
    if (withStdin && pipe2(in, O_CLOEXEC) != 0) return {};
    if (withStdout && pipe2(out, O_CLOEXEC) != 0) return {};
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Child c;
    const pid_t parent = getpid();
    c.pid = fork();
    if (c.pid == 0) {
        // Only async-signal-safe calls here: the parent runs threads.
        helper_process::endWithParent(parent);
        if (withStdin) dup2(in[0], 0);
        if (withStdout) dup2(out[1], 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (c.pid < 0) {
        for (const int fd : {in[0], in[1], out[0], out[1]})
            if (fd >= 0) close(fd);
        return {};
    }
    if (withStdin) {
        close(in[0]);
        c.stdinFd = in[1];
    }
    if (withStdout) {
        close(out[1]);
        c.stdoutFd = out[0];
    }
    return c;
}

Subscriber::Subscriber(const std::string& url, int width, int height) : m_width(width), m_height(height) {
    m_child = spawn({"ffmpeg", "-v", "error", "-fflags", "nobuffer", "-flags", "low_delay", "-probesize", "500000",
                     "-analyzeduration", "500000", "-threads", "1", "-i", url, "-map", "0:v:0", "-fps_mode", "passthrough",
                     "-f", "rawvideo", "-pix_fmt", "gray", "-"},
                    false, true);
    m_thread = std::thread([this] { run(); });
}

Subscriber::~Subscriber() { stop(); }

void Subscriber::stop() {
    if (m_child.pid > 0) {
        // ffmpeg blocked on an idle stream does not always act on SIGTERM.
        kill(m_child.pid, SIGTERM);
        // Up to 20 polls 50 ms apart, one second in all; when a poll has already reaped the child,
        // kill fails and nothing is left to wait for.
        for (int i = 0; i < 20 && waitpid(m_child.pid, nullptr, WNOHANG) == 0; ++i) usleep(50000);
        if (kill(m_child.pid, SIGKILL) == 0) waitpid(m_child.pid, nullptr, 0);
        m_child.pid = -1;
    }
    if (m_thread.joinable()) m_thread.join();
    if (m_child.stdoutFd >= 0) close(m_child.stdoutFd);
    m_child.stdoutFd = -1;
}

void Subscriber::run() {
    std::vector<uint8_t> frame(size_t(m_width) * size_t(m_height));
    size_t filled = 0;
    while (true) {
        const ssize_t n = ::read(m_child.stdoutFd, frame.data() + filled, frame.size() - filled);
        // End of file or an error ends the thread, which is how stop() ends it once ffmpeg is
        // gone.
        if (n <= 0) return;
        filled += size_t(n);
        if (filled < frame.size()) continue;
        filled = 0;
        uint32_t stamp = 0;
        if (LatencyStamp::read(frame.data(), m_width, stamp)) {
            const auto now = uint32_t(monotonicUs() & 0xFFFFFFFF);
            // Both values are the clock's low 32 bits, so the unsigned difference survives a wrap:
            // a stamp of 0xFFFFFF00 read at 0x00000100 gives 512 µs, which is 0.512 ms.
            m_latencies.push_back(double(uint32_t(now - stamp)) / 1000.0);
        }
    }
}

}  // namespace LatencyStamp
