#pragma once
#include "partner/GameDataObject.h"
#include "partner/StreamObject.h"

#include <QString>
#include <vector>

// What a schedule reply reports, by the service's numbers.
enum class StrovikScheduleResponseType : int {
    Schedule = 0,     // the games (teams hold names only)
    Game = 1,         // one game with both teams read in full
    GameAdded = 2,    // the game added
    GameDeleted = 3,  // nothing
    GameUpdated = 4,  // nothing
    Stream = 5,       // the event's stream settings, after a Schedule report
};

// The list of a schedule report: games for types 0 to 2, one stream record
// for type 5, nothing for 3 and 4.
struct StrovikScheduleList {
    std::vector<GameDataObject> games;
    std::vector<StreamObject> streams;
};

// Told about every schedule request, on the GUI thread.
class StrovikApiScheduleDelegate {
public:
    virtual ~StrovikApiScheduleDelegate() = default;
    virtual void strovikApiScheduleReceivedResponse(StrovikScheduleResponseType type,
                                                    const StrovikScheduleList& list) = 0;
    // A text fit to show the user.
    virtual void strovikApiScheduleDataErrorOccurred(const QString& error) = 0;
};
