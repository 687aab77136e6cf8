/*
 * Wraps the streaming engine, sending each connection release to its own serial queue so the
 * caller does not wait for it.
 */
#include "live/StreamingEngineAdapter.h"

StreamingEngineAdapter::StreamingEngineAdapter(StreamingEngine::Options options)
    : m_acknowledgementWindow(options.connection.ackWindow), m_engine(std::move(options)) {}

StreamingEngineAdapter::~StreamingEngineAdapter() = default;

void StreamingEngineAdapter::releaseConnection(int32_t connection) {
    m_releases.async([this, connection] { m_engine.releaseConnection(connection); });
}
