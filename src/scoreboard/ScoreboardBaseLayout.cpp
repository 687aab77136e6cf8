// Placement and scaling of a board on the video canvas.
#include "app/Settings.h"
#include "scoreboard/BoardPlacement.h"
#include "scoreboard/ClockLabelView.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardElement.h"

// Takes the scale BoardPlacement gives for the canvas, orientation and percentage, then passes it
// to fittedScale. The drawn size includes the height above the area, and the margins are taken at
// scale 1.0.
double ScoreboardBase::scaleFactor() const {
    const QSizeF canvas(m_scoreboardCanvasSize);
    const double scale = BoardPlacement::scaleFactor(canvas, m_sbOrientation, sb().scalePercentage());
    const QSizeF drawn = m_scoreboardArea.size() + QSizeF(0, heightAboveArea());
    return BoardPlacement::fittedScale(scale, canvas, drawn, BoardPlacement::scaledMargins(sb().margins(), 1.0));
}

// Margins at the current scale, with the top grown by the scaled height above the area. For
// example, with heightAboveArea 20 and scale 0.5, the top margin grows by 10.
EdgeInsets ScoreboardBase::scoreboardMargins() const {
    const double scale = scaleFactor();
    EdgeInsets margins = BoardPlacement::scaledMargins(sb().margins(), scale);
    margins.top += heightAboveArea() * scale;
    return margins;
}

// The board scale times the ratio of frame width to canvas width. Before any frame size is known,
// the frame is assumed to be the canvas times the output scale. For example, canvas 1280 wide,
// frame 1920 and board scale 0.8 give 1.5 * 0.8 = 1.2. A non-positive board scale leaves the
// output ratio alone.
double ScoreboardBase::backgroundImageScale() const {
    const QSize canvas = m_scoreboardCanvasSize;
    QSize frame = m_dynamicElement->frameSize();
    if (frame.isEmpty())
        frame = canvas * BoardPlacement::outputScale(m_services.settings.videoResolutionType());
    const double output = canvas.width() > 0 && !frame.isEmpty() ? double(frame.width()) / canvas.width() : 1.0;
    const double s = scaleFactor();
    return s > 0 ? s * output : output;
}

// The canvas size changes only when canvasSize yields a value; otherwise the previous size stays.
// Placed views and the design-to-board transform are shifted by how far the corner moved. For
// example, a corner going from (10,10) to (30,10) moves every view 20 to the right.
void ScoreboardBase::positionScoreboard() {
    if (const auto canvas = BoardPlacement::canvasSize(m_services.settings.videoResolutionType(), m_sbOrientation))
        m_scoreboardCanvasSize = *canvas;
    const ScoreboardLocation location = sb().scoreboardLocation();
    const QPointF corner = BoardPlacement::drawPoint(location, QSizeF(m_scoreboardCanvasSize), m_scoreboardArea.size(),
                                                     scoreboardMargins());
    // Must be taken before the draw point is overwritten on the next line, or the shift would
    // always be zero.
    const QPointF moved = corner - m_currentDrawPoint;
    m_currentDrawPoint = corner;
    m_currentLocation = location;
    // The area keeps its size; only its origin follows the new corner.
    m_scoreboardArea = QRectF(corner, m_scoreboardArea.size());
    for (const auto& view : placedViews()) view->setFrame(view->frame().translated(moved));
    m_designToBoard *= QTransform::fromTranslate(moved.x(), moved.y());
}

void ScoreboardBase::scaleView(View& view) {
    BoardPlacement::scaleView(view, m_currentLocation, QSizeF(m_scoreboardCanvasSize), scoreboardMargins(),
                              scaleFactor());
}

// The transform is set before placement, so scaleView sees the scaled label.
void ScoreboardBase::scaleLabel(View& label, double scale) {
    label.setTransform(QTransform::fromScale(scale, scale));
    scaleView(label);
}

// Rebuilds the whole view tree for the canvas. The frame size is set here only on the first build,
// while no canvas views exist yet; after that, the blend or an orientation change supplies it.
void ScoreboardBase::createDynamicCanvasViews() {
    const double s = scaleFactor();
    const QRectF canvas(QPointF(0, 0), QSizeF(m_scoreboardCanvasSize));

    // The output resolution decides how sharp the background is drawn.
    if (!m_dynamicElement->canvasViews())
        m_dynamicElement->setFrameSize(m_scoreboardCanvasSize *
                                       BoardPlacement::outputScale(m_services.settings.videoResolutionType()));

    m_scoreboardImageView = std::make_shared<ImageView>(m_scoreboardArea);
    m_scoreboardImageView->setImage(createBackgroundImage());
    m_scoreboardImageView->setTransform(QTransform::fromScale(s, s));
    scaleView(*m_scoreboardImageView);
    // Kept for scaleScoreboardNormalizedToDeviceScreenSize, which maps this placed frame onto the
    // screen.
    m_canvasScoreboardArea = m_scoreboardImageView->frame();

    // The flag keeps rebuilds, such as after an orientation change, from scaling and placing the
    // labels a second time.
    if (!m_labelsHaveBeenScaled) {
        for (const auto& view : placedViews()) scaleLabel(*view, s);
        // The same placement, as a transform, for a view laid out later: two points
        // placed as the views were give its scale and offset.
        View origin(QRectF(0, 0, 0, 0)), unit(QRectF(1, 1, 0, 0));
        scaleView(origin);
        scaleView(unit);
        const QPointF o = origin.center(), u = unit.center();
        // Worked example: origin placed at (100,50) and unit at (100.5,50.5) give scale 0.5 and
        // offset (100,50). This is appended to the translations positionScoreboard already added.
        m_designToBoard *= QTransform(u.x() - o.x(), 0, 0, u.y() - o.y(), o.x(), o.y());
        m_labelsHaveBeenScaled = true;
    }

    m_scoreboardView = std::make_shared<View>(canvas);
    m_scoreboardView->addSubview(m_scoreboardImageView);
    // The placement order is the tree's order too.
    for (const auto& view : placedViews()) m_scoreboardView->addSubview(view);
    // The board view is new on each rebuild, so the hidden state has to be applied again.
    m_scoreboardView->setHidden(m_scoreboardHidden);

    m_dynamcicCanvasViews = std::make_shared<View>(canvas);
    // Called before the branding image views are added, so the tree gets their current versions.
    updateBrandingViews();
    m_dynamcicCanvasViews->addSubview(m_scoreboardView);
    m_dynamcicCanvasViews->addSubview(m_brandOneImageView);
    m_dynamcicCanvasViews->addSubview(m_brandTwoImageView);
    // A different root makes the element force its next render.
    m_dynamicElement->setCanvasViews(m_dynamcicCanvasViews);
}

QRectF ScoreboardBase::scaleScoreboardNormalizedToDeviceScreenSize() const {
    // Asked for each time: the screen (a window's preview) may have changed its size since.
    const QSizeF screen = m_services.screenSize ? m_services.screenSize() : QSizeF();
    const auto& orientation = m_services.screenOrientation ? m_services.screenOrientation : m_services.interfaceOrientation;
    // Without a screen-size provider the screen is an empty size. The orientation comes from the
    // screen, else the interface, else 1.
    return BoardPlacement::screenRect(m_canvasScoreboardArea, QSizeF(m_scoreboardCanvasSize), screen,
                                      orientation ? orientation() : 1, m_currentLocation, scoreboardMargins());
}

void ScoreboardBase::changeOrienation(int64_t orientation) {
    // Unchanged orientation returns at once. Otherwise the board is repositioned on the new
    // canvas. The canvas views are rebuilt only when a blend filter exists. When the old frame and
    // the new canvas differ in which side is longer, the frame is transposed. For example, a
    // 1920x1080 frame becomes 1080x1920 for a portrait canvas.
    if (orientation == m_sbOrientation) return;
    m_sbOrientation = orientation;
    // Branding frames depend on the canvas.
    sb().brandingOne().setUpdatedNeeded(true);
    sb().brandingTwo().setUpdatedNeeded(true);
    positionScoreboard();
    if (!m_outputBlendFilter) return;
    // The frames turn with the canvas; the blend reports their real size once they arrive.
    const QSize oldFrame = m_dynamicElement->frameSize();
    const QSize turned = m_scoreboardCanvasSize *
                         BoardPlacement::outputScale(m_services.settings.videoResolutionType());
    if (!oldFrame.isEmpty() && (oldFrame.width() > oldFrame.height()) != (turned.width() > turned.height()))
        m_dynamicElement->setFrameSize(oldFrame.transposed());
    createDynamicCanvasViews();
    m_scoreboardView->setHidden(m_scoreboardHidden);
    // Rendered also while hidden: the branding images move with the canvas.
    m_dynamicElement->setNeedsDisplay();
}
