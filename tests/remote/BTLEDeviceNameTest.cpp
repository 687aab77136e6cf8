// A remote's name in the device list comes from whatever advertises nearby:
// it is shown as one line of visible text.
#include "remote/BTLEDevice.h"

#include <gtest/gtest.h>

namespace {

// Each case pairs the two advertised names with the exact text name() must return; `name` becomes
// the test's suffix through the lambda closing the instantiation.
struct NameCase {
    const char* name;
    QString localName;
    QString peripheralName;
    QString shown;
};

class BTLEDeviceName : public ::testing::TestWithParam<NameCase> {};

TEST_P(BTLEDeviceName, IsOneLineOfVisibleText) {
    const NameCase c = GetParam();
    BleAdvertisement advertisement;
    advertisement.localName = c.localName;
    advertisement.peripheralName = c.peripheralName;
    EXPECT_EQ(BTLEDevice(advertisement, 0).name(), c.shown);
}

// Traces: a newline becomes a space, so the fake address stays on the name's one line; U+202E
// becomes a space and the escape byte is dropped, giving "Re mote [31m"; a local name of only
// \r\n\t counts as absent, so the peripheral name shows; 300 é characters come back as 124 whole
// ones.
INSTANTIATE_TEST_SUITE_P(
    Advertised, BTLEDeviceName,
    ::testing::Values(
        NameCase{"LocalNameFirst", "Quovant Remote", "Phone", "Quovant Remote"},
        NameCase{"PeripheralNameWhenNoLocalName", "", "Phone", "Phone"},
        NameCase{"NoName", "", "", "<no name>"},
        NameCase{"ANewlineCannotFakeTheAddressLine", "Remote\nAA:BB:CC:DD:EE:FF · Signal strength: -40 dB", "",
                 "Remote AA:BB:CC:DD:EE:FF · Signal strength: -40 dB"},
        NameCase{"BidiAndEscapesAreDropped", QString::fromUtf8("Re\u202Emote\x1b[31m"), "", "Re mote [31m"},
        NameCase{"OnlyInvisibleFallsBackToTheNextName", "\r\n\t", "Phone", "Phone"},
        NameCase{"ALongNameIsCutBetweenCharacters", QString(300, QChar(u'\u00e9')), "", QString(124, QChar(u'\u00e9'))}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
