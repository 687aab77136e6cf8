// A branding record while the board editor (and the branding editor opened from
// it) is open and the remote shows or hides the branding: the editors write only
// what the user changed in them, onto the record as the board holds it at Done;
// the branding editor opens on the record as it is then. The remote's request goes
// through the camera screen's real handler to the session, and from there, as the
// camera's session does, to the real board and its store.
#include "EditorBesideTheRemote.h"
#include "editors/BrandingWidget.h"

#include <QCheckBox>

namespace {

struct BrandingCase {
    const char* name;
    // H: the remote hides branding image 1; 1, 2: "Branding Image 1" or "2" opened;
    // o: "50" typed as the open branding editor's opacity; s: its "Show Branding"
    // switched; b: its window closed; d: its Done; D: the board editor's Done; X: its Cancel.
    const char* steps;
    bool shown;      // branding image 1 is shown, as the board's store holds it
    double opacity;  // branding image 1's, in the store and after a restart
};
void PrintTo(const BrandingCase& c, std::ostream* out) { *out << c.name << " (" << c.steps << ")"; }

const BrandingCase kBrandingCases[] = {
    {"HiddenThenTheOtherImageVisited", "H2bD", false, 0.85},
    {"HiddenWhileOpenThenOpacityThenDone", "1Hod", false, 0.5},
    {"HiddenWhileOpenThenOpacityThenClosed", "1HobD", false, 0.5},
    {"HiddenBeforeOpenedThenOpacity", "H1obD", false, 0.5},
    {"HiddenBeforeOpenedThenShownByTheUser", "H1sbD", true, 0.85},
    {"HiddenWhileOpenUntouched", "1HbD", false, 0.85},
    {"OpacityThenHiddenThenCancel", "1oHX", false, 0.85},
    {"OpacityWithoutTheRemote", "1od", true, 0.5},
};

struct BrandingFollowsTheStore : EditorBesideTheRemote, ::testing::WithParamInterface<BrandingCase> {};

TEST_P(BrandingFollowsTheStore, OnlyWhatTheUserChangedIsWritten) {
    const BrandingCase& c = GetParam();
    BrandSettings one;
    one.setIsShown(true);
    one.setOpacity(0.85);
    sb.setBrandingOne(one);
    EditScoreboardWidget& editor = openEditor(SBStyle::Logoboard);
    QPointer<BrandingWidget> branding;

    for (const char step : std::string(c.steps)) {
        SCOPED_TRACE(std::string("step ") + step);
        switch (step) {
        case 'H':
            request(QStringLiteral("4:1:0"));
            ASSERT_TRUE(session->calls.contains(QStringLiteral("branding1 hidden 1")));
            // As the camera's session hands it to its board.
            board->setBrandingOneHidden(true);
            QCoreApplication::processEvents();
            ASSERT_FALSE(sb.brandingOne().isShown()) << "the board hid it";
            break;
        case '1':
        case '2': {
            const auto which = step == '1' ? BoardSubEditor::BrandingOne : BoardSubEditor::BrandingTwo;
            QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("subEditor%1").arg(int(which))),
                              Qt::LeftButton);
            branding = qobject_cast<BrandingWidget*>(host.subEditor());
            ASSERT_TRUE(branding);
            if (step == '1') {
                EXPECT_EQ(branding->findChild<QCheckBox*>(QStringLiteral("shown"))->isChecked(),
                          sb.brandingOne().isShown())
                    << "it opens on the record as the board holds it";
            }
            break;
        }
        case 'o': {
            ASSERT_TRUE(branding);
            auto* opacity = branding->findChild<QLineEdit*>(QStringLiteral("opacity"));
            opacity->selectAll();
            QTest::keyClicks(opacity, QStringLiteral("50"));
            QTest::keyClick(opacity, Qt::Key_Return);
            break;
        }
        case 's':
            ASSERT_TRUE(branding);
            QTest::mouseClick(branding->findChild<QCheckBox*>(QStringLiteral("shown")), Qt::LeftButton);
            break;
        case 'b': ASSERT_TRUE(branding); branding->close(); break;
        case 'd':
            ASSERT_TRUE(branding);
            QTest::mouseClick(branding->findChild<QPushButton*>(QStringLiteral("done")), Qt::LeftButton);
            break;
        case 'D': QTest::mouseClick(button(editor, QStringLiteral("Done")), Qt::LeftButton); break;
        case 'X': QTest::mouseClick(button(editor, QStringLiteral("Cancel")), Qt::LeftButton); break;
        default: FAIL() << "no such step";
        }
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(host.editor(), nullptr) << "the editor has closed";

    EXPECT_EQ(sb.brandingOne().isShown(), c.shown);
    EXPECT_DOUBLE_EQ(sb.brandingOne().opacity(), c.opacity);
    EXPECT_DOUBLE_EQ(SBStorage(defaults, settings).brandingOne().opacity(), c.opacity) << "after a restart";
}

INSTANTIATE_TEST_SUITE_P(Orders, BrandingFollowsTheStore, ::testing::ValuesIn(kBrandingCases),
                         [](const ::testing::TestParamInfo<BrandingCase>& info) { return std::string(info.param.name); });

}  // namespace
