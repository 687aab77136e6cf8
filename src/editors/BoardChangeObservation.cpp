/*
 * Turns the video capture's board-change notification into a call of `changed` with the board it
 * carries, and wraps the observer in the returned observation together with its center.
 */
#include "editors/BoardChangeObservation.h"

#include "capture/TQVideoCapture.h"
#include "scoreboard/ScoreboardBase.h"

NotificationObservation observeBoardChanges(NotificationCenter& center, std::function<void(ScoreboardBase*)> changed) {
    return NotificationObservation(
        center, center.addObserver(QString::fromLatin1(TQVideoCapture::kScoreboardDidChangeNotification),
                                   [changed = std::move(changed)](const Notification& n) {
                                       // A missing key gives an invalid QVariant, which cannot
                                       // convert, so an announcement without a board never reaches
                                       // `changed`.
                                       const QVariant board =
                                           n.userInfo.value(QString::fromLatin1(TQVideoCapture::kScoreboardKey));
                                       if (board.canConvert<ScoreboardBase*>()) changed(board.value<ScoreboardBase*>());
                                   }));
}
