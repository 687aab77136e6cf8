#include "editors/StyleThumbnail.h"

#include "platform/frames/FrameTarget.h"
#include "platform/frames/PassThroughFilter.h"
#include "scoreboard/BoardRenderer.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardElement.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/View.h"

namespace {
// Stands in for the crop output and the preview: the board lays itself out only in a
// chain of that shape, and this one is never fed a frame.
class NoFrames final : public FrameTarget {
public:
    void newFrame(const VideoFramePtr&, int) override {}
};
}  // namespace

QImage StyleThumbnail::render(SBStyle style, ScoreboardServices services) {
    if (!ScoreboardFactory::hasBoard(style)) return {};
    const auto filter = std::make_shared<PassThroughFilter>();
    filter->addTarget(std::make_shared<NoFrames>(), 0);
    filter->addTarget(std::make_shared<NoFrames>(), 0);
    const auto board = ScoreboardFactory::createBoard(style, filter, std::move(services));
    if (!board || !board->dynamicElement()->canvasViews()) return {};
    const QImage canvas = BoardRenderer::render(*board->dynamicElement()->canvasViews(), 1.0);
    const QRect area = board->canvasScoreboardArea().toAlignedRect().intersected(canvas.rect());
    return area.isEmpty() ? QImage() : canvas.copy(area);
}
