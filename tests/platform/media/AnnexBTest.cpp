/*
 * Checks annexBUnits, which splits a buffer of H.264 Annex B data into the units between start
 * codes. It runs a table of hex inputs against the expected units.
 */
#include "platform/media/AnnexB.h"

#include <QByteArray>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The units of hex Annex B data, as hex separated by spaces.
QString unitsOf(const char* hex) {
    const QByteArray data = QByteArray::fromHex(hex);
    QStringList units;
    // Each unit is copied into a QByteArray and turned into hex while `data` is still alive.
    for (const auto unit : annexBUnits(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())))
        units << QByteArray(reinterpret_cast<const char*>(unit.data()), qsizetype(unit.size())).toHex();
    return units.join(' ');
}

}  // namespace

// The table decides where zeros go. Zeros just before a start code are dropped as padding, but at
// the end of the buffer they stay in the last unit. Empty units and bytes before the first start
// code give nothing.
TEST(AnnexB, SplitsUnitsAtStartCodes) {
    const struct {
        const char* name;
        const char* data;
        const char* units;
    } cases[] = {
        {"empty input", "", ""},
        {"no start code", "6742aa", ""},
        {"a start code and nothing after it", "000001", ""},
        {"3-byte start codes", "000001" "6742" "000001" "68ce", "6742 68ce"},
        {"4-byte start codes", "00000001" "6742" "00000001" "68ce", "6742 68ce"},
        {"mixed start codes", "00000001" "09f0" "000001" "65aa" "00000001" "06cc", "09f0 65aa 06cc"},
        {"bytes before the first start code", "aabb00" "000001" "65", "65"},
        {"zero padding before a start code", "000001" "6742" "0000" "00000001" "68ce", "6742 68ce"},
        {"the last unit keeps its zeros", "000001" "6500" "0000", "65000000"},
        {"empty units between start codes", "000001" "000001" "00000001" "65", "65"},
        {"a start code at the very end", "000001" "65aa" "000001", "65aa"},
        {"zeros inside a unit", "000001" "650000aa", "650000aa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unitsOf(c.data), QString(c.units));
    }
}
