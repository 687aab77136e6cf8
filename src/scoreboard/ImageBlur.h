#pragma once
#include <QImage>

// Blur for shadows: three box blurs approximate a Gaussian. Works on premultiplied ARGB,
// where blurring every channel alike is correct; other formats are converted first.
class ImageBlur {
public:
    // `sigma` in pixels; 0 or less leaves the image as it is.
    static void gaussian(QImage& image, double sigma);
};
