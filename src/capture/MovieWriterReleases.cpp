/*
 * Finishes the movie writers that were let go, away from the caller's thread. Each writer is
 * destroyed on its own named thread, and waitForAll joins every thread started before it was
 * called.
 */
#include "capture/MovieWriterReleases.h"

#include "capture/CaptureMovieWriter.h"

#include <pthread.h>

MovieWriterReleases::~MovieWriterReleases() { waitForAll(); }

void MovieWriterReleases::finishLater(std::unique_ptr<CaptureMovieWriter> writer) {
    std::thread finishing([writer = std::move(writer)]() mutable { writer.reset(); });
    pthread_setname_np(finishing.native_handle(), "writer release");
    std::lock_guard lock(m_mutex);
    m_threads.push_back(std::move(finishing));
}

void MovieWriterReleases::waitForAll() {
    // The threads are swapped out under the lock and joined outside it, so a finishLater from
    // another thread is not blocked while the joins wait.
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        threads.swap(m_threads);
    }
    for (std::thread& thread : threads) thread.join();
}
