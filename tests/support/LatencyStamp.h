#pragma once
// Measuring a stream's delay end to end: the sender draws the monotonic clock
// into each picture as black and white blocks; an ffmpeg subscriber on the
// server reads the pictures back, grey, and each readable stamp gives the
// delay from drawing to arrival.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace LatencyStamp {

// Microseconds of CLOCK_MONOTONIC.
int64_t monotonicUs();
// The low 32 bits of the monotonic clock, drawn into a picture's luma plane.
void draw(uint8_t* luma, int stride, uint32_t stamp);
// A stamp read from a grey picture `width` wide; false when a block is neither black nor white.
bool read(const uint8_t* grey, int width, uint32_t& stamp);
// The value at fraction p (0 to 1) of the sorted values; 0 for none.
double percentile(std::vector<double> values, double p);

// A child process with, when asked for, a pipe to its standard input or from its standard output.
struct Child {
    pid_t pid = -1;
    int stdinFd = -1;
    int stdoutFd = -1;
};
Child spawn(const std::vector<std::string>& args, bool withStdin, bool withStdout);

// An ffmpeg subscriber on the server collecting the delays of the stamps it reads.
class Subscriber {
public:
    // One decoding thread and each picture handed over as it comes: frame
    // threads and a constant-rate output would hold pictures back, which is
    // the reader's delay, not the publisher's.
    Subscriber(const std::string& url, int width, int height);
    ~Subscriber();
    Subscriber(const Subscriber&) = delete;
    Subscriber& operator=(const Subscriber&) = delete;

    void stop();
    std::vector<double> latenciesMs() const { return m_latencies; }

private:
    void run();

    int m_width;
    int m_height;
    Child m_child;
    std::thread m_thread;
    std::vector<double> m_latencies;
};

}  // namespace LatencyStamp
