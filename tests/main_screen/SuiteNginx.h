#pragma once
// One local nginx-rtmp for a whole suite of streaming tests: started with the
// suite, stopped after it, and back for the next test when one took it away.
#include "support/NginxRtmpServer.h"

#include <gtest/gtest.h>

#include <memory>

class SuiteNginx {
public:
    static NginxRtmpServer& server() { return *instance(); }
    static void start() {
        instance() = std::make_unique<NginxRtmpServer>();
        QString error;
        if (!instance()->start(&error)) ADD_FAILURE() << error.toStdString();
    }
    static void stop() { instance().reset(); }
    static void bringBack() {
        if (!instance() || instance()->isRunning()) return;
        QString error;
        if (!instance()->restart(&error)) ADD_FAILURE() << error.toStdString();
    }

private:
    static std::unique_ptr<NginxRtmpServer>& instance() {
        static std::unique_ptr<NginxRtmpServer> server;
        return server;
    }
};
