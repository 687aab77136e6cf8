#pragma once
// The camera screen's capture on the test pattern, fed one picture at a time
// by the test: the real live session and capture, no machine clock.
#include "MainScreenFakes.h"

#include "app/LiveStreamAccount.h"
#include "capture/CaptureMovieWriter.h"
#include "capture/CaptureVideoCamera.h"
#include "capture/TQVideoCapture.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/MainScreenLiveSession.h"
#include "support/TestPatternFeed.h"

#include <QCoreApplication>
#include <functional>
#include <memory>

struct FedCamera {
    explicit FedCamera(TestPatternFeed::Pictures pictures = TestPatternFeed::Pictures::Pattern) : feed(pictures) {}

    TestPatternFeed feed;
    TQVideoCapture* capture = nullptr;  // the session's, once made

    // The screen's session maker: its capture's cameras are this feed's.
    std::function<std::unique_ptr<MainScreenSession>(const LiveStreamAccount&)> sessionMaker(
        Settings& settings, std::unique_ptr<MainViewController>& screen, std::unique_ptr<CameraScreenView>& view) {
        return [this, &settings, &screen, &view](const LiveStreamAccount& account) -> std::unique_ptr<MainScreenSession> {
            TQLiveSessionServices live;
            live.makeVideoCapture = [this](TQLiveVideoConfiguration& configuration) {
                TQVideoCaptureServices services = TQVideoCaptureServices::standard();
                services.cameras = [this] { return CameraDevices({feed.device(1), feed.device(2)}); };
                auto made = std::make_unique<TQVideoCapture>(configuration, services);
                capture = made.get();
                return made;
            };
            return MainScreenLiveSession::make(account, settings, *screen, view.get(), live);
        };
    }

    // Each picture goes through the chain (and to the writer) before the next.
    bool play(int pictures) {
        for (int i = 0; i < pictures; ++i) {
            if (!feed.step()) return false;
            capture->videoCamera().waitForProcessing();
            if (capture->movieWriterIsSet()) capture->movieWriter()->waitUntilQueueIsEmpty();
            QCoreApplication::processEvents();
        }
        return true;
    }
};
