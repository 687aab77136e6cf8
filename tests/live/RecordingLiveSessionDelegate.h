/*
 * Stands in for the main camera screen's delegate and keeps every callback in arrival order so
 * tests can compare them. States are kept as integers, statistics as copies, and other events as
 * short lines such as "saved 1".
 */
#pragma once
#include "live/TQLiveSessionDelegate.h"

#include <QStringList>
#include <vector>

// Records what the session tells the main camera screen.
class RecordingLiveSessionDelegate : public TQLiveSessionDelegate {
public:
    // Storing the int value lets tests compare plain vectors such as {1, 2, 3}.
    void liveSessionLiveStateDidChange(TQLiveSession&, TQLiveStreamState state) override { states.push_back(int(state)); }
    void liveSessionConnectionStatistics(TQLiveSession&, const ConnectionStatistics& s) override {
        statistics.push_back(s);
    }
    void movieRecordingFailedWithError(const QString& error) override { events << "failed " + error; }
    void tqVideoCaptureMovieWasSaved(bool saved) override { events << QString("saved %1").arg(int(saved)); }
    void tqVideoCaptureSaveProgress(int progress) override { events << QString("progress %1").arg(progress); }
    void tqVideoCaptureInitializationComplete() override { events << "initialized"; }

    std::vector<int> states;
    std::vector<ConnectionStatistics> statistics;
    QStringList events;
};
