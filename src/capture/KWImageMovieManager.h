#pragma once
#include "platform/DispatchGroup.h"
#include "platform/SerialQueue.h"

// What the sources and the writer of one composition share: the queue that
// starts and finishes it, one queue each for reading and writing sound and
// pictures, and the group every source is in until it can be read. One
// manager serves one composition at a time; its owner keeps it alive until
// the writer's completion has run.
class KWImageMovieManager {
public:
    KWImageMovieManager();
    KWImageMovieManager(const KWImageMovieManager&) = delete;
    KWImageMovieManager& operator=(const KWImageMovieManager&) = delete;

    SerialQueue& mainSerializationQueue() { return m_main; }
    SerialQueue& rwAudioSerializationQueue() { return m_audio; }
    SerialQueue& rwVideoSerializationQueue() { return m_video; }
    DispatchGroup& readingAllReadyDispatchGroup() { return m_readingAllReady; }

private:
    // Declared before the queues: queued work may still leave the group while they drain.
    DispatchGroup m_readingAllReady;
    SerialQueue m_main;
    SerialQueue m_audio;
    SerialQueue m_video;
};
