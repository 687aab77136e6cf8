/*
 * Checks how a received value becomes text, and how a discovered device's name and broadcast data
 * are shown. remoteReceivedText reads up to the first zero byte and ignores whatever follows it.
 * It returns nothing when the bytes before the zero are not valid UTF-8 or the value exceeds 4096
 * bytes. BTLEDevice takes its name from the advertisement and keeps the broadcast text of the
 * advertisement it was built from.
 */
#include "remote/BTLEDevice.h"
#include "remote/RemoteReceivedText.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

struct TextCase {
    const char* name;
    QByteArray value;
    std::optional<QString> text;  // nothing: dropped
};

TEST(RemoteReceivedText, ValuesBecomeTextOrNothing) {
    // An empty value and a lone zero both give an empty text rather than nothing. Only undecodable
    // bytes before the first zero, or more than 4096 bytes, drop the value.
    const std::vector<TextCase> cases = {
        {"empty", QByteArray(), QString()},
        {"plain", "3:1", QStringLiteral("3:1")},
        {"UTF-8 team name", "2:Mal\xc3\xa9", QStringLiteral("2:Malé")},
        {"zero-terminated", QByteArray("3:1\0", 4), QStringLiteral("3:1")},
        {"cut at the first zero", QByteArray("3:1\0\0x", 6), QStringLiteral("3:1")},
        {"only a zero", QByteArray("\0", 1), QString()},
        {"zero inside, none at the end", QByteArray("ab\0cd", 5), QStringLiteral("ab")},
        {"invalid byte", "\xff", std::nullopt},
        {"cut sequence at the end", "ab\xc3", std::nullopt},
        {"overlong slash", "\xc0\xaf", std::nullopt},
        {"surrogate half", "\xed\xa0\x80", std::nullopt},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", std::nullopt},
        {"invalid before the zero", QByteArray("\xff\0", 2), std::nullopt},
        {"invalid after the zero is not read", QByteArray("ok\0\xff", 4), QStringLiteral("ok")},
        {"exactly 4 KiB", QByteArray(4096, 'a'), QString(4096, QLatin1Char('a'))},
        {"over 4 KiB", QByteArray(4097, 'a'), std::nullopt},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> text = remoteReceivedText(c.value);
        // Presence is asserted first so the dereference below only runs when both sides hold a
        // text.
        ASSERT_EQ(text.has_value(), c.text.has_value());
        if (text) {
            EXPECT_EQ(*text, *c.text);
        }
    }
}

struct NameCase {
    const char* name;
    QString localName;
    QString peripheralName;
    QString shown;
};

TEST(BTLEDevice, NameFallsBackFromAdvertisedToSystemToNoName) {
    const std::vector<NameCase> cases = {
        {"advertised", "Remote A", "System A", "Remote A"},
        {"system", "", "System A", "System A"},
        {"none", "", "", "<no name>"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        BleAdvertisement advertisement;
        advertisement.localName = c.localName;
        advertisement.peripheralName = c.peripheralName;
        EXPECT_EQ(BTLEDevice(advertisement, 0).name(), c.shown);
    }
}

TEST(BTLEDevice, BroadcastDataIsFixedByTheFirstAdvertisement) {
    BleAdvertisement advertisement;
    EXPECT_EQ(BTLEDevice(advertisement, 0).broadcastData(), "No broadcasted data");
    advertisement.manufacturerData = QByteArray::fromHex("0a0b0c0d0e");
    BTLEDevice device(advertisement, 0);
    // Five bytes are shown as hex after 0x, the first four together and the fifth after a space.
    EXPECT_EQ(device.broadcastData(), "Broadcasted data: 0x0a0b0c0d 0e");
    advertisement.manufacturerData = QByteArray::fromHex("ff");
    // A refresh with other data leaves the shown text as it was, and tx power and channel read -1
    // with nothing set for them.
    device.refresh(advertisement, 1);
    EXPECT_EQ(device.broadcastData(), "Broadcasted data: 0x0a0b0c0d 0e");
    EXPECT_EQ(device.txPower(), -1);
    EXPECT_EQ(device.channel(), -1);
}

}  // namespace
