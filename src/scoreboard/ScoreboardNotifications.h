#pragma once

// The scoreboard engine's notification names, posted on the default notification centre
// on the main thread. Each constant's text is the name itself.

// Object: the home team name (QString).
inline constexpr char VDHomeNotification[] = "VDHomeNotification";
// Object: the away team name (QString).
inline constexpr char VDAwayNotification[] = "VDAwayNotification";
// Object: the home score (qint64).
inline constexpr char VDHomeScoreNotification[] = "VDHomeScoreNotification";
// Object: the away score (qint64).
inline constexpr char VDAwayScoreNotification[] = "VDAwayScoreNotification";
// Object: the home set score (qint64).
inline constexpr char VDHomeFoulsNotification[] = "VDHomeFoulsNotification";
// Object: the away set score (qint64).
inline constexpr char VDAwayFoulsNotification[] = "VDAwayFoulsNotification";
// Object: a count (qint64). Posted by nothing here; the external display listens for it.
inline constexpr char VDHomeTimeOutsNotification[] = "VDHomeTimeOutsNotification";
inline constexpr char VDAwayTimeOutsNotification[] = "VDAwayTimeOutsNotification";
// Object: the stored period (qint64).
inline constexpr char VDPeriodNotification[] = "VDPeriodNotification";
// Object: the game clock's remaining seconds (double); user info {kClockIsCountingKey: bool} on clock changes.
inline constexpr char VDClockNotification[] = "VDClockNotification";
// Object: the shot clock's remaining seconds (double); user info {kShotClockIsCountingKey: bool} on clock changes.
inline constexpr char VDShotClockNotification[] = "VDShotClockNotification";
// No object: sound the horn.
inline constexpr char VDPlaySoundHornNotification[] = "VDPlaySoundHornNotification";
// No object: every board answers by posting all its values again.
inline constexpr char VDRequestSyncNotification[] = "VDRequestSyncNotification";
// Object: the clock label (TQTimerLabel*) whose countdown ended.
inline constexpr char kScoreboardClockFinshedCountDownTime[] = "kScoreboardClockFinshedCountDownTime";

// User-info keys of the clock notifications.
inline constexpr char kClockIsCountingKey[] = "clockIsCounting";
inline constexpr char kShotClockIsCountingKey[] = "shotClockIsCounting";
