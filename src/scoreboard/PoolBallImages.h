#pragma once
#include <QImage>
#include <QString>

// The pool-ball pictures the nine-ball board racks up ("NBBall1" to "NBBall9"): each a
// 100 x 100 transparent image of one ball in its usual colour with its number on a white
// spot, drawn on request (the rack is redrawn only when a ball goes in or comes back).
// Balls 1 to 8 are solid; 9 is white with a yellow stripe.
class PoolBallImages {
public:
    static constexpr int kBallCount = 9;
    static constexpr int kImageSize = 100;

    // The picture of that ball; a null image for any other name.
    static QImage imageNamed(const QString& name);
    // The ball's own colour (the stripe's for 9); black for a number that is no ball.
    static QColor ballColor(int number);

private:
    static QImage drawBall(int number);
};
