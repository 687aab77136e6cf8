#pragma once
#include "BoardViewTestSupport.h"
#include "support/QStringPrinter.h"
#include "app/ImageStore.h"
#include "app/Settings.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "platform/frames/PassThroughFilter.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardElement.h"
#include "scoreboard/ScoreboardServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

// Readable failure messages.
inline void PrintTo(const QVariant& value, std::ostream* os) {
    *os << value.typeName() << '(' << value.toString().toStdString() << ')';
}

// Everything a board works with, fresh for each test: user defaults in a temporary folder,
// a private notification centre, a manual clock and a fixed screen.
struct BoardWorld {
    QTemporaryDir dir;
    MemorySecretStore secrets;
    UserDefaults settingsDefaults{QDir(dir.path()).filePath("settings.json")};
    Settings settings{settingsDefaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    UserDefaults boardDefaults{QDir(dir.path()).filePath("board.json")};
    SBStorage storage{boardDefaults, settings};
    NotificationCenter center;
    ManualClock clock{1000.0};
    ManualScheduler scheduler{clock};
    int64_t orientation = 1;
    QSizeF screen{375, 812};

    BoardWorld() { boardFontsForTests(); }

    ScoreboardServices services() {
        return ScoreboardServices{storage,
                                  settings,
                                  center,
                                  scheduler,
                                  ImageStore(QDir(dir.path()).filePath("Documents")),
                                  [this] { return orientation; },
                                  [this] { return screen; },
                                  {}};
    }
    // Serves pending redraws (they run on the scheduler) and waits for their conversion.
    void settle(ScoreboardBase& board) {
        QCoreApplication::processEvents();
        scheduler.advance(1.0);
        board.dynamicElement()->source()->waitForPending();
    }
};

// Keeps the frames it is given.
class FrameSink : public FrameTarget {
public:
    void newFrame(const VideoFramePtr& frame, int index) override {
        std::lock_guard lock(m_mutex);
        m_frames.push_back(frame);
        m_indexes.push_back(index);
    }
    std::vector<VideoFramePtr> frames() const {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<VideoFramePtr> m_frames;
    std::vector<int> m_indexes;
};

// The capture's chain before a board goes in: pass-through → crop output (0), preview (0).
struct CaptureChain {
    std::shared_ptr<PassThroughFilter> passThrough = std::make_shared<PassThroughFilter>();
    std::shared_ptr<FrameSink> cropOutput = std::make_shared<FrameSink>();
    std::shared_ptr<FrameSink> preview = std::make_shared<FrameSink>();

    explicit CaptureChain(int targetCount = 2) {
        if (targetCount >= 1) passThrough->addTarget(cropOutput, 0);
        if (targetCount >= 2) passThrough->addTarget(preview, 0);
        for (int i = 2; i < targetCount; ++i) passThrough->addTarget(std::make_shared<FrameSink>(), 0);
    }
};

// Every notification posted on a centre, in order.
class NotificationRecorder {
public:
    explicit NotificationRecorder(NotificationCenter& center)
        : m_observation(center, center.addObserver(QString(), [this](const Notification& n) { posted.push_back(n); })) {}
    std::vector<Notification> posted;
    std::vector<Notification> named(const QString& name) const {
        std::vector<Notification> result;
        for (const auto& n : posted)
            if (n.name == name) result.push_back(n);
        return result;
    }

private:
    NotificationObservation m_observation;
};

// A grey camera frame (mid grey in limited-range Y'CbCr).
inline VideoFramePtr greyFrame(QSize size) {
    auto frame = std::make_shared<VideoFrame>(size.width(), size.height());
    frame->fill(126, 128, 128);
    return frame;
}
