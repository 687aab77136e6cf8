#pragma once
#include <QImage>
#include <QString>

// QR codes of account links, made with libqrencode.
class AccountQrCode {
public:
    static constexpr int kScale = 10;       // pixels per module
    static constexpr int kQuietZone = 4;    // white modules around the code, as readers expect

    // The code's module grid (quiet zone included), one pixel per module,
    // black on white; a null image when the text cannot be encoded.
    static QImage createQRForString(const QString& text);
    // The grid scaled by kScale in both directions.
    static QImage createQRFromString(const QString& text);
};
