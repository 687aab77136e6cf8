/*
 * Converts text to hex digits per UTF-16 code unit, and hex digit pairs back to Latin-1
 * characters; the two are inverses only for text whose code units are all below 0x100.
 */
#include "app/StringUtilities.h"

QString StringUtilities::toHexString(const QString& text) {
    QString out;
    for (const QChar c : text) out += QString::asprintf("%02x", unsigned(c.unicode()));
    return out;
}

QString StringUtilities::hexToString(const QString& hex) {
    QByteArray bytes;
    for (qsizetype i = 0; i < hex.size() / 2; ++i) {
        int value = 0;
        for (qsizetype k = 2 * i; k < 2 * i + 2; ++k) {
            const char16_t c = hex[k].unicode();
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            // A bad digit ends the pair with what was read so far: "4g" gives 4.
            if (digit < 0) break;
            value = value * 16 + digit;
        }
        bytes.append(char(value));
    }
    return QString::fromLatin1(bytes);
}
