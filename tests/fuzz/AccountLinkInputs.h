#pragma once
// Random and mutated account and set-up links from a fixed seed, and what an
// accepted account link may hold: shared by the readers' sanitized fuzz case
// and the settings screen's case through the scheme handler.
#include "app/AccountText.h"
#include "live/LiveStreamAccountLink.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>
#include <random>

namespace fuzz {
using Link = LiveStreamAccountLink;

inline int linkIterations() {
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("VARDLO_FUZZ_ITERATIONS", &ok);
    return ok && count > 0 ? count : 20000;
}

class LinkMutator {
public:
    explicit LinkMutator(uint32_t seed) : m_random(seed) {}

    QString next() {
        switch (pick(4)) {
        case 0: return randomText();
        case 1: return "vardlo://app/v1?" + randomQuery();
        default: return mutate(seed());
        }
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    QString seed() {
        static const char* const seeds[] = {
            "vardlo://app/v1?service=3&name=Club%20TV&link=rtmp%3A%2F%2Fh.example%2Fapp%2F&key=k&video=9&audio=3",
            "vardlo://app/v1?service=5&name=A&link=rtmps%3A%2F%2Fu%3Ap%40h%3A443%2Fa%2F&key=%E2%82%AC&user=x&pass=y&auth=2",
            "vardlo://app/v1?service=0&name=&link=rtmp%3A%2F%2F127.0.0.1%2Flive%2F&key=&video=-1",
            "https://links.vardlo.app/setup?home=Lions&away=Bears&resetTime=480&showClock=NO&rtmpLink=rtmp%3A%2F%2Fh%2Fapp%2Fk",
            // A non-Latin server, and names with the format characters words are written with.
            "vardlo://app/v1?service=5&name=%D9%86%D8%A7%D8%AF%D9%8A%E2%80%8F%20FC&link=rtmp%3A%2F%2F127.0.0.1%3A1935%2Flive%2F"
            "%D9%85%D9%84%D8%B9%D8%A8%2F&key=k1&video=9&audio=3",
            "vardlo://app/v1?service=3&name=Fu%C3%9Fball%C2%ADclub%E2%81%A0%D8%9C&link=rtmp%3A%2F%2Fh%2Fmy%20live%25zz%2F&key=k",
        };
        return QString::fromLatin1(seeds[pick(6)]);
    }

    // Characters that change how text is shown without being seen (category Cf).
    QChar formatCharacter() {
        static const char16_t format[] = {0x200E, 0x200F, 0x202A, 0x202E, 0x2066, 0x2069, 0xFEFF,
                                          0x00AD, 0x061C, 0x2060, 0x2028, 0x206A, 0xD800, 0xDC00};
        return QChar(format[pick(14)]);
    }

    QString randomText() {
        static const QString alphabet = "vardlo:/?&=%#@+-._~ 0123456789abcdefABCDEFrtmpsappv1servicenamelinkkey\u00e9\u20ac\n\t";
        QString text;
        const int size = pick(200);
        for (int i = 0; i < size; ++i) text += alphabet.at(pick(int(alphabet.size())));
        return text;
    }

    QString randomQuery() {
        static const char* const names[] = {"service", "name", "link", "key", "video", "audio", "user", "pass", "auth", "x"};
        QStringList items;
        const int count = pick(10);
        for (int i = 0; i < count; ++i) items << QString::fromLatin1(names[pick(10)]) + "=" + randomText();
        return items.join('&');
    }

    QString mutate(QString text) {
        const int steps = 1 + pick(6);
        for (int i = 0; i < steps && !text.isEmpty(); ++i) {
            const int at = pick(int(text.size()));
            switch (pick(8)) {
            case 0: text.remove(at, 1 + pick(8)); break;
            case 1: text.insert(at, randomText().left(1 + pick(6))); break;
            case 2: text[at] = pick(4) ? QChar(pick(0x300)) : formatCharacter(); break;
            case 3: text.insert(at, QString(pick(2) ? 10240 : 1100, QChar('a' + pick(26)))); break;
            case 4: text.insert(at, QStringLiteral("%")); break;
            // Now and then a value as long as the account's fields keep, in a script of
            // three UTF-8 bytes a letter (rare: such links take long to read).
            case 7:
                if (pick(8) == 0) text.insert(at, QStringLiteral("%E0%A4%95").repeated(Link::kMaxValueLength - pick(3) + 1));
                break;
            case 5: text.insert(at, pick(2) ? "&service=" + QString::number(pick(40) - 20) : "&link=rtmpx%3A%2F%2Fh%2Fa"); break;
            default: text.insert(at, text.mid(pick(int(text.size())), pick(30))); break;
            }
        }
        return text;
    }

    std::mt19937 m_random;
};

// What an accepted link may hold.
inline void expectWithinBounds(const Link::Reading& reading, const QString& input) {
    if (reading.outcome != Link::Reading::Outcome::Accepted) {
        EXPECT_TRUE(reading.outcome == Link::Reading::Outcome::NotAnAccountLink || !reading.message.isEmpty());
        return;
    }
    const LiveStreamAccount& a = reading.account;
    const QString scheme = QUrl(a.streamLink()).scheme();
    // What an account's fields keep (one rule with the pane), each field at its length.
    const auto kept = [](const QString& text) { return AccountText::accepts(text); };
    const bool ok = a.type >= 0 && a.type <= 5 && a.videoQuality >= 0 && a.videoQuality <= 16 && a.audioQuality >= 0 &&
                    a.audioQuality <= 3 && (scheme == "rtmp" || scheme == "rtmps") && !a.name.isEmpty() &&
                    a.name.size() <= Link::kMaxValueLength && a.key.size() <= Link::kMaxValueLength &&
                    a.streamLink().size() <= Link::kMaxServerLinkLength && input.size() <= Link::kMaxLinkLength &&
                    kept(a.name) && kept(a.key) && kept(a.username) && kept(a.password) && kept(a.streamLink());
    EXPECT_TRUE(ok) << input.left(300).toStdString();
}

}  // namespace fuzz
