#pragma once
// Compares a board render with a checked-in reference picture. A missing or differently
// sized reference fails and saves the render beside the temp folder, so a new style's first
// run leaves the picture to look at before it is checked in.
#include "ScoreboardTestSupport.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

inline int pixelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

inline void expectMatchesGolden(const QImage& render, const QString& name) {
    ASSERT_FALSE(render.isNull());
    const QImage image = render.convertToFormat(QImage::Format_RGB32);
    const QString goldenPath = QStringLiteral(VARDLO_TESTS_DIR "/scoreboard/golden/") + name;
    const QString actualPath = QDir::temp().filePath(QStringLiteral("actual-") + name);
    const QImage golden = QImage(goldenPath).convertToFormat(QImage::Format_RGB32);
    if (golden.size() != image.size()) {
        image.save(actualPath);
        FAIL() << "no golden image of this size at " << goldenPath.toStdString() << "; this render: "
               << actualPath.toStdString();
    }
    // Glyph edges may differ a little between font rasteriser versions; the layout may not.
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pixelDifference(image.pixel(x, y), golden.pixel(x, y)) > 24) ++differing;
    const int allowed = image.width() * image.height() / 2000;
    if (differing > allowed) image.save(actualPath);
    EXPECT_LE(differing, allowed) << "this render: " << actualPath.toStdString();
}

// The blended camera frame of a `Board` made from the world's store, over a grey picture
// of `frameSize`: what the reference pictures show.
template <class Board>
QImage compositeOnGrey(BoardWorld& world, QSize frameSize) {
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<Board>(chain.passThrough, world.services());
    world.settle(*board);
    chain.passThrough->newFrame(greyFrame(frameSize), 0);
    const auto frames = chain.cropOutput->frames();
    return frames.empty() ? QImage() : frames.back()->toImage();
}
