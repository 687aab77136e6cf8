// The recording's Format offers what the machine records: "High Efficiency"
// and "Most Compatible" with an HEVC encoder; without one the format is
// "Choice Not Supported" and its row stays hidden. Whatever the user picks
// (with the keyboard, in the real window), the row shows as its condition
// says when custom output is ticked again, after Done and at the next opening.
#include "SettingsPagesFixture.h"
#include "support/QStringPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {
const QString kFormatKey = QStringLiteral("SettingsVideoFormatKey");
const QString kCustomKey = QStringLiteral("SettingsVideoCustomizeKey");

struct Machine {
    const char* name;
    bool hevc;
    int64_t storedFormat;   // what the store holds as the screen loads; -1: what the settings' creation left
    const char* offered;    // the Format row's choices, "|" between; empty: no row
    int64_t formatOnLoad;   // what the program makes of it
};
void PrintTo(const Machine& m, std::ostream* out) { *out << m.name; }

Settings::Probes machineWithHevc(bool hevc) {
    return Settings::Probes{[hevc] { return hevc; }, [] { return false; }};
}

struct FormatChoices : SettingsPagesFixture, ::testing::WithParamInterface<Machine> {
    FormatChoices() : SettingsPagesFixture(machineWithHevc(GetParam().hevc)) {}

    void SetUp() override {
        if (GetParam().storedFormat >= 0) defaults.setInteger(kFormatKey, GetParam().storedFormat);
        defaults.setBool(kCustomKey, true);
        settings.setPreferences();
        launchWithSettings(services());
        controller->showSettings();
    }
    // The Format row's choices as the page draws them; none without the row.
    QStringList formatRow() {
        QStringList titles;
        if (auto* combo = onPage<QComboBox>(kFormatKey))
            for (int i = 0; i < combo->count(); ++i) titles << combo->itemText(i);
        return titles;
    }
    void clickCustomOutput() {
        auto* box = onPage<QCheckBox>(kCustomKey);
        ASSERT_TRUE(box);
        box->click();
        settle();
    }
    // Arrow keys in the drop-down until `title` is chosen.
    void choose(const QString& title) {
        for (int step = 0; step < 4; ++step) {
            QPointer<QComboBox> combo = onPage<QComboBox>(kFormatKey);
            ASSERT_TRUE(combo) << "the row went away";
            if (combo->currentText() == title) return;
            combo->setFocus();
            const int target = combo->findText(title);
            QTest::keyClick(combo, target > combo->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
            settle();
        }
        FAIL() << "could not choose " << title.toStdString();
    }
};
}  // namespace

TEST_P(FormatChoices, TheRowOffersWhatTheMachineRecordsAndShowsAsItsConditionSays) {
    const Machine& m = GetParam();
    const QStringList offered = QString::fromLatin1(m.offered).split('|', Qt::SkipEmptyParts);
    EXPECT_EQ(defaults.integerForKey(kFormatKey), m.formatOnLoad);
    EXPECT_EQ(static_cast<int64_t>(settings.videoFormatType()), m.formatOnLoad);
    EXPECT_EQ(formatRow(), offered);

    // Each choice in turn, the last ("Most Compatible") staying custom at Done.
    for (const QString& title : offered) {
        SCOPED_TRACE(title.toStdString());
        choose(title);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(defaults.integerForKey(kFormatKey), offered.indexOf(title));
        EXPECT_EQ(formatRow(), offered);
    }
    const int64_t format = defaults.integerForKey(kFormatKey);

    clickCustomOutput();  // off: the whole output group goes
    EXPECT_EQ(formatRow(), QStringList());
    clickCustomOutput();
    EXPECT_EQ(formatRow(), offered) << "custom output ticked again";

    dialog().findChild<QPushButton*>("settings-done")->click();
    settle();
    ASSERT_FALSE(dialog().isVisible());
    EXPECT_EQ(defaults.integerForKey(kFormatKey), format);
    controller->showSettings();
    EXPECT_EQ(formatRow(), offered) << "opened again";
    EXPECT_EQ(defaults.integerForKey(kFormatKey), format);
}

const Machine kMachines[] = {
    {"WithHevc", true, 0, "High Efficiency|Most Compatible", 0},
    // Stored before the machine had an encoder, or picked from an older list.
    {"WithHevcHoldingTheFormatOfAMachineWithout", true, 2, "High Efficiency|Most Compatible", 1},
    {"WithoutHevc", false, -1, "", 2},
};
INSTANTIATE_TEST_SUITE_P(Machines, FormatChoices, ::testing::ValuesIn(kMachines),
                         [](const ::testing::TestParamInfo<Machine>& info) { return std::string(info.param.name); });
