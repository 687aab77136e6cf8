#include "settings_screen/AccountQrCode.h"

#include <qrencode.h>

#include <memory>

namespace {
struct QrFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
}  // namespace

QImage AccountQrCode::createQRForString(const QString& text) {
    // An encoded link is plain ASCII; anything else goes as Latin-1 bytes like the link itself.
    const QByteArray bytes = text.toLatin1();
    const auto encode = [&bytes](QRecLevel level) {
        return std::unique_ptr<QRcode, QrFree>(QRcode_encodeData(
            static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, level));
    };
    // A link too long for the usual level may still fit at the lowest one.
    std::unique_ptr<QRcode, QrFree> code = encode(QR_ECLEVEL_M);
    if (!code) code = encode(QR_ECLEVEL_L);
    if (!code || code->width <= 0) return {};
    const int side = code->width + 2 * kQuietZone;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1) image.setPixel(x + kQuietZone, y + kQuietZone, qRgb(0, 0, 0));
    return image;
}

QImage AccountQrCode::createQRFromString(const QString& text) {
    const QImage grid = createQRForString(text);
    if (grid.isNull()) return {};
    return grid.scaled(grid.width() * kScale, grid.height() * kScale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
