#pragma once
#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <optional>

// The play-by-play codes of a stat event, by the service's numbers.
enum class StrovikEventCode : int {
    NotAssigned = 0,
    ShotMade = 1,
    ShotMissed = 2,
    Foul = 3,
    FreeThrowMade = 4,
    FreeThrowMissed = 5,
    Highlight = 6,
};

// One play-by-play entry of a basketball game, made by the partner camera
// screen for each scoring, foul, missed-shot or highlight press and collected
// by the statistics client for the box score. A plain value; any thread.
class StrovikStatEvent {
public:
    bool highlight = false;
    QString clock;   // the game clock as the board showed it
    QString timer;   // time since the live stream started
    QString team;    // the side the entry belongs to
    QString player;  // not filled by the camera screen
    QString number;  // not filled by the camera screen

    int64_t period() const { return m_period; }
    void setPeriod(int64_t period) { m_period = period < 0 ? 0 : period; }
    int64_t scoreH() const { return m_scoreH; }
    void setScoreH(int64_t score) { m_scoreH = score < 0 ? 0 : score; }
    int64_t scoreV() const { return m_scoreV; }
    void setScoreV(int64_t score) { m_scoreV = score < 0 ? 0 : score; }

    int64_t event() const { return static_cast<int64_t>(m_event); }
    // Only codes 0 to 6 are stored; false (and the code unchanged) otherwise.
    bool setEvent(int64_t code);
    void setEvent(StrovikEventCode code) { m_event = code; }

    // The box score's text of a code; absent outside 0 to 6.
    static std::optional<QString> eventString(int64_t code);

    // The ten-key play-by-play object of the box score.
    QJsonObject jsonDictionary() const;

private:
    int64_t m_period = 0;
    int64_t m_scoreH = 0;
    int64_t m_scoreV = 0;
    StrovikEventCode m_event = StrovikEventCode::NotAssigned;
};
