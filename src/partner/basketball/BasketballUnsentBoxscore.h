#pragma once
#include "platform/Result.h"

#include <QJsonObject>
#include <QString>

class GameDataObject;

// A box score that a quit could not post is kept as a file in the Documents
// folder, named after the game, so the game's play-by-play can still reach
// the statistics service: a game is never lost silently.
class BasketballUnsentBoxscore {
public:
    BasketballUnsentBoxscore() = delete;

    // "Owls vs. Hawks 1-3-2026 boxscore.json": the teams and the date made
    // safe as one plain file name, so that no text from the service can name
    // another folder or a hidden file.
    static QString fileNameFor(const GameDataObject& game);

    // Writes the box-score body in one step beside any earlier one (a number
    // is added to a taken name). Returns the file's path.
    static Result<QString> save(const QJsonObject& boxscore, const GameDataObject& game, const QString& folder);
};
