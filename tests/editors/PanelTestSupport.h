#pragma once
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardTestSupport.h"

#include <QStringList>
#include <array>
#include <cmath>
#include <vector>

// A board that records what the control panels ask of it. Its power-play clock shows the
// shortest running penalty, which is what the hockey board shows while one team has all
// the penalties; the tests keep to that case.
class RecordingBoard : public ScoreboardBase {
public:
    using ScoreboardBase::ScoreboardBase;
    using ScoreboardBase::setPowerPlayClock;

    std::vector<std::array<double, 4>> powerPlays;
    QStringList calls;

    void setPowerPlayClock(double away1, double away2, double home1, double home2) override {
        powerPlays.push_back({away1, away2, home1, home2});
        double shortest = 0;
        for (double t : powerPlays.back())
            if (t > 0 && (shortest == 0 || t < shortest)) shortest = t;
        shotClockLabel().resetToTime(std::round(shortest));
        if (gameClockLabel().counting()) shotClockLabel().start();
    }
    void updateDynamicImageView() override { calls << QStringLiteral("rack"); }
    void updatePossessionImageView() override { calls << QStringLiteral("possession"); }
    void updateScoreboard() override {
        calls << QStringLiteral("render");
        ScoreboardBase::updateScoreboard();
    }
};
