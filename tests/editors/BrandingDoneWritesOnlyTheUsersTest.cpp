// The remote shows or hides a branding image while the board editor is open
// (its "Show Branding" request, which the board keeps in memory only): whichever
// way the editors end, the record on disk keeps the user's "Show Branding", and
// only what the user changed in the branding editor is written; the board goes on
// showing what the remote asked for. The windows are the real ones, opened
// through the host; the remote's request goes through the camera screen's real
// handler; a restarted store reads the disk.
#include "EditorBesideTheRemote.h"
#include "editors/BrandingWidget.h"

namespace branding_done_writes {

// The remote's request: hide a stored shown image, or show a stored hidden one.
enum class Remote { Hides, Shows };
// The end: the branding editor's Done with nothing changed (the board editor's
// too); the branding editor closed, then the board editor's Done; "50" typed as
// the opacity, then the branding editor's Done; the board editor's Done without
// the branding editor; the board editor closed by the window manager with the
// branding editor open; a quit with the branding editor open.
enum class End { BrandingDone, BrandingClosedThenDone, OpacityThenBrandingDone, EditorDone, EditorClosed, Quit };

const char* name(Remote r) { return r == Remote::Hides ? "RemoteHides" : "RemoteShows"; }
const char* name(End e) {
    switch (e) {
    case End::BrandingDone: return "BrandingDone";
    case End::BrandingClosedThenDone: return "BrandingClosedThenDone";
    case End::OpacityThenBrandingDone: return "OpacityThenBrandingDone";
    case End::EditorDone: return "EditorDone";
    case End::EditorClosed: return "EditorClosed";
    case End::Quit: return "Quit";
    }
    return "";
}

using BrandingCase = std::tuple<int, Remote, End>;

struct BrandingDoneWritesOnlyTheUsers : EditorBesideTheRemote, ::testing::WithParamInterface<BrandingCase> {};

TEST_P(BrandingDoneWritesOnlyTheUsers, TheDiskKeepsTheUsersShowBranding) {
    const auto [slot, remote, end] = GetParam();
    const bool storedShown = remote == Remote::Hides;
    BrandSettings record;
    record.setIsShown(storedShown);
    record.setOpacity(0.85);
    slot == 2 ? sb.setBrandingTwo(record) : sb.setBrandingOne(record);
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(Qt::magenta);
    ASSERT_TRUE(images.savePNGImageWithName(picture, slot == 2 ? "BrandingTwoImage" : "BrandingImage"));
    EditScoreboardWidget& editor = openEditor(SBStyle::Logoboard);

    QPointer<QWidget> branding;
    if (end != End::EditorDone) {
        const auto which = slot == 2 ? BoardSubEditor::BrandingTwo : BoardSubEditor::BrandingOne;
        QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("subEditor%1").arg(int(which))),
                          Qt::LeftButton);
        QCoreApplication::processEvents();
        branding = qobject_cast<BrandingWidget*>(host.subEditor());
        ASSERT_TRUE(branding);
    }

    session->calls.clear();
    request(QStringLiteral("4:%1:%2").arg(slot).arg(storedShown ? 0 : 1));
    const QString handedOn = QStringLiteral("branding%1 hidden %2").arg(slot).arg(storedShown ? 1 : 0);
    ASSERT_TRUE(session->calls.contains(handedOn));
    // As the camera's session hands it to its board.
    if (slot == 2)
        board->setBrandingTwoHidden(storedShown);
    else
        board->setBrandingOneHidden(storedShown);
    QCoreApplication::processEvents();

    switch (end) {
    case End::BrandingDone:
        QTest::mouseClick(branding->findChild<QPushButton*>(QStringLiteral("done")), Qt::LeftButton);
        break;
    case End::BrandingClosedThenDone:
        branding->close();
        QCoreApplication::processEvents();
        QTest::mouseClick(button(editor, QStringLiteral("Done")), Qt::LeftButton);
        break;
    case End::OpacityThenBrandingDone:
        typeBrandingOpacity(*branding, QStringLiteral("50"));
        QTest::mouseClick(branding->findChild<QPushButton*>(QStringLiteral("done")), Qt::LeftButton);
        break;
    case End::EditorDone: QTest::mouseClick(button(editor, QStringLiteral("Done")), Qt::LeftButton); break;
    case End::EditorClosed: editor.close(); break;
    case End::Quit: host.closeForQuit(); break;
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(host.editor(), nullptr) << "the editors have closed";

    const bool remoteShown = !storedShown;
    const BrandSettings& live = slot == 2 ? sb.brandingTwo() : sb.brandingOne();
    EXPECT_EQ(live.isShown(), remoteShown) << "the board keeps what the remote asked for";
    EXPECT_EQ(sb.brandingIsDrawn(slot), remoteShown);
    SBStorage restarted(defaults, settings);
    const BrandSettings& onDisk = slot == 2 ? restarted.brandingTwo() : restarted.brandingOne();
    EXPECT_EQ(onDisk.isShown(), storedShown) << "\"Show Branding\" as the user stored it";
    const double opacity = end == End::OpacityThenBrandingDone ? 0.5 : 0.85;
    EXPECT_DOUBLE_EQ(onDisk.opacity(), opacity) << "what the user changed is stored";
    EXPECT_DOUBLE_EQ(live.opacity(), opacity);
}

INSTANTIATE_TEST_SUITE_P(Orders, BrandingDoneWritesOnlyTheUsers,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::Values(Remote::Hides, Remote::Shows),
                                            ::testing::Values(End::BrandingDone, End::BrandingClosedThenDone,
                                                              End::OpacityThenBrandingDone, End::EditorDone,
                                                              End::EditorClosed, End::Quit)),
                         [](const ::testing::TestParamInfo<BrandingCase>& info) {
                             return std::string("Image") + std::to_string(std::get<0>(info.param)) +
                                    name(std::get<1>(info.param)) + "Then" + name(std::get<2>(info.param));
                         });

}  // namespace branding_done_writes
