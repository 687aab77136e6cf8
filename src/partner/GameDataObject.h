#pragma once
#include "partner/TeamObject.h"

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <optional>

// One scheduled game of the statistics service (reply keys in comments).
// A plain value; any thread.
class GameDataObject {
public:
    QString gameNumber;  // "#"
    QString gameId;      // "id"
    TeamObject home;
    TeamObject visitor;
    QString day;
    QString gameDate;  // "date"
    QString gameTime;  // "time"
    QString location;
    std::optional<QString> scoreHome;     // "scoreH"
    std::optional<QString> scoreVisitor;  // "scoreV"
    std::optional<QString> venue;
    std::optional<QString> filmId;  // from the stop-broadcast reply

    // A schedule entry: "home" and "visitor" are team names; scores are read.
    static GameDataObject getGameFromDict(const QJsonObject& dictionary, const QDate& today = QDate::currentDate());
    // One game: "home" and "visitor" are team objects; no scores.
    static GameDataObject getGameAndTeamFromDict(const QJsonObject& dictionary,
                                                 const QDate& today = QDate::currentDate());
    // "month/day" gets "/yy" of `today` appended; any other text is kept.
    static QString validGameDate(const QString& date, const QDate& today = QDate::currentDate());

    QString gameName() const;   // "visitor vs. home"
    QString gameScore() const;  // "visitor-home" once either is above 0, else empty
    QJsonObject jsonDictionaryForGameUpdate() const;
    QJsonObject jsonDictionaryForBroadcast() const;
};
