#pragma once
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CaptureMovieWriter;

// The movie writers let go before their file was finished (a stalled disk
// kept the last release from closing it in time). Each is finished on a
// thread of its own, and this object's owner waits for every one of them
// (waitForAll, and its destruction): the program never ends with a writer
// still writing, and its file ends whole.
//
// Shared by the writers made for it (CaptureMovieWriter::make), whose last
// release may come on any thread; the owner (the recording control) waits
// on the GUI thread as it goes, after its own writer was let go.
class MovieWriterReleases {
public:
    MovieWriterReleases() = default;
    ~MovieWriterReleases();
    MovieWriterReleases(const MovieWriterReleases&) = delete;
    MovieWriterReleases& operator=(const MovieWriterReleases&) = delete;

    // Finishes and frees `writer` on a named thread of its own.
    void finishLater(std::unique_ptr<CaptureMovieWriter> writer);
    // Waits until every writer let go so far is finished and freed.
    void waitForAll();

private:
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};
