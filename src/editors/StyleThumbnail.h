#pragma once
#include "scoreboard/ScoreboardServices.h"
#include "scoreboard/ScoreboardTypes.h"

#include <QImage>

// A picture of a board style as it is recorded: the style's board built off the camera
// chain over the given services and rendered once, cut to the board's own rectangle.
// Null for a style that has no board yet.
class StyleThumbnail {
public:
    StyleThumbnail() = delete;
    static QImage render(SBStyle style, ScoreboardServices services);
};
