// Keys belong to the active window: the camera screen's keys do nothing while
// the board editor or one of its editors is the active window (they are tool
// windows over the camera screen), and the editors' Escape and Return do
// nothing while the camera screen is.
#include "main_screen/CameraKeysFixture.h"

#include "app/ImageStore.h"
#include "editors/EditScoreboardWidget.h"
#include "editors/EditorsHost.h"

#include <QPushButton>
#include <QScrollArea>

namespace {
struct CallNamesClient final : BoardEditorClient {
    QStringList calls;
    void boardEditorDidSelectDone(bool, bool) override { calls << QStringLiteral("done"); }
    void boardEditorStyleDidChange() override { calls << QStringLiteral("style"); }
    void boardEditorDidSelectCancel() override { calls << QStringLiteral("cancel"); }
};

struct EditorsOverCamera : CameraWindowFixture {
    ImageStore images{QDir(dir.path()).filePath("Documents")};
    CallNamesClient client;
    EditorsHost host{EditorsHost::Dependencies{sb, settings, center, images, scheduler, {}}};

    EditorsOverCamera() { host.setCameraScreen(view); }
    ~EditorsOverCamera() override { host.closeEditor(); }

    // The board editor at the board, as a right-click there opens it.
    EditScoreboardWidget* openEditor() {
        host.openEditor(QRectF(100, 100, 400, 100), false, client);
        return host.editor();
    }
    // The attributes editor, opened from its row of the board editor.
    QWidget* openAttributes() {
        const QString row = QStringLiteral("subEditor%1").arg(static_cast<int>(BoardSubEditor::Attributes));
        auto* button = host.editor()->findChild<QPushButton*>(row);
        if (!button) return nullptr;
        button->click();
        return host.subEditor();
    }
};
}  // namespace

TEST_P(EditorsOverCamera, CameraKeysDoNotActWhileAnEditorIsActive) {
    prepare(GetParam());
    EditScoreboardWidget* editor = openEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    // The editor's page has the keyboard, not one of its buttons (Space would press it).
    editor->findChild<QScrollArea*>()->setFocus();
    expectKeyStaysIn(editor, "the board editor");

    QWidget* attributes = openAttributes();
    ASSERT_TRUE(attributes && attributes->isVisible());
    attributes->setFocus();
    expectKeyStaysIn(attributes, "the attributes editor");
    EXPECT_TRUE(client.calls.isEmpty()) << client.calls.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Keys, EditorsOverCamera, ::testing::ValuesIn(cameraKeys()), cameraKeyName);

TEST_F(EditorsOverCamera, EscapeAndReturnOnTheActiveCameraScreenLeaveTheEditorsOpen) {
    EditScoreboardWidget* editor = openEditor();
    ASSERT_TRUE(editor);
    QPointer<QWidget> attributes = openAttributes();
    ASSERT_TRUE(attributes);
    ASSERT_TRUE(activate(window.get()));
    for (const CameraKey& key : {CameraKey{"Escape", Qt::Key_Escape, Qt::NoModifier, false},
                                 CameraKey{"Return", Qt::Key_Return, Qt::NoModifier, false},
                                 CameraKey{"Enter", Qt::Key_Enter, Qt::KeypadModifier, false}}) {
        typeInActiveWindow(key, true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(host.editor(), editor) << key.name;
        EXPECT_TRUE(editor->isVisible()) << key.name;
        EXPECT_TRUE(attributes && attributes->isVisible()) << key.name;
    }
    EXPECT_TRUE(client.calls.isEmpty()) << client.calls.join(", ").toStdString();
}
