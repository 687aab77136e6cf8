#include "editors/StyleThumbnail.h"

#include "platform/frames/PassThroughFilter.h"
#include "scoreboard/BoardRenderer.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardElement.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/View.h"

QImage StyleThumbnail::render(SBStyle style, ScoreboardServices services) {
    if (!ScoreboardFactory::hasBoard(style)) return {};
    // A filter without targets: the board lays itself out but joins no chain.
    const auto filter = std::make_shared<PassThroughFilter>();
    const auto board = ScoreboardFactory::createBoard(style, filter, std::move(services));
    if (!board || !board->dynamicElement()->canvasViews()) return {};
    const QImage canvas = BoardRenderer::render(*board->dynamicElement()->canvasViews(), 1.0);
    const QRect area = board->canvasScoreboardArea().toAlignedRect().intersected(canvas.rect());
    return area.isEmpty() ? QImage() : canvas.copy(area);
}
