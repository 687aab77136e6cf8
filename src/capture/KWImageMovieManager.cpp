/*
 * Creates the manager's three serial queues, each labelled with the class name and its role, so
 * the main, audio and video queues can be told apart.
 */
#include "capture/KWImageMovieManager.h"

namespace {
const QString kDescription = QStringLiteral("KWImageMovieManager");
}

KWImageMovieManager::KWImageMovieManager()
    : m_main(QStringLiteral("%1 serialization queue").arg(kDescription)),
      m_audio(QStringLiteral("%1 rw audio serialization queue").arg(kDescription)),
      m_video(QStringLiteral("%1 rw video serialization queue").arg(kDescription)) {}
