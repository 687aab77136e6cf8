// An account's name from someone's link, a path and the settings' own
// messages are shown as written: markup in them is never drawn.
#include "app/AppLookScope.h"
#include "app/ElidedText.h"
#include "app/LiveStreamAccount.h"
#include "app/Settings.h"
#include "platform/SecretStore.h"
#include "platform/SettingsPages.h"
#include "platform/UserDefaults.h"
#include "settings_screen/AccountListController.h"
#include "settings_screen/AccountShareDialog.h"
#include "settings_screen/SettingsDialog.h"
#include "settings_screen/SettingsScreenController.h"
#include "support/ShownText.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Fields are built in declaration order: the temporary folder comes first so the defaults file has
// a place, and each later field takes the ones above it.
struct SettingsWorld : ::testing::Test {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    MemorySecretStore secrets{true};
    Settings settings{defaults, secrets, Settings::Probes{[] { return true; }, [] { return false; }}};
    SettingsScreenController controller{defaults, SettingsPages::bundleFolder()};
    AccountListController accounts{defaults, secrets, settings};

    void SetUp() override { settings.setPreferences(); }

    // This account has a local stream link and no key.
    static LiveStreamAccount account(const QString& name) {
        LiveStreamAccount made(name);
        made.type = 3;
        made.setStreamLink("rtmp://127.0.0.1:1935/live/");
        return made;
    }
    // Opens a pane for a new account and enters the name, stream link and key through userChanged.
    // Events are then processed so that the title and fields show the entered values.
    std::unique_ptr<SettingsDialog> paneFor(const QString& name) {
        auto dialog = std::make_unique<SettingsDialog>(controller, accounts);
        // Wide enough for the whole name in the title: a narrower window shortens it.
        dialog->resize(1400, dialog->height());
        dialog->show();
        accounts.openPane(std::nullopt);
        accounts.userChanged(LiveStreamAccount::kNameKey, name);
        accounts.userChanged(LiveStreamAccount::kStreamLinkKey, QStringLiteral("rtmp://127.0.0.1/live/"));
        accounts.userChanged(LiveStreamAccount::kStreamKeyKey, QStringLiteral("key-2"));
        QCoreApplication::processEvents();
        return dialog;
    }
};
}  // namespace

TEST_F(SettingsWorld, NamesPathsAndMessagesShowMarkupAsWritten) {
    const QString markup = shown_text::hostileMarkup();
    // A path under /proc cannot be created, so saving there fails and the dialog shows a message
    // that contains the path.
    const QString unwritable = "/proc/" + shown_text::hostileFileName() + ".png";
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> open;
        // The exact text that must appear as written in the opened window.
        QString shown;
    };
    const Case cases[] = {
        {"the share dialog's title",
         [&] { return std::make_unique<AccountShareDialog>(account(markup), AccountShareDialog::Services{}); }, markup},
        {"the share dialog's message when the code is not saved",
         [&] {
             auto dialog = std::make_unique<AccountShareDialog>(
                 account("Club TV"), AccountShareDialog::Services{{}, [&] { return unwritable; }, {}});
             for (QPushButton* button : dialog->findChildren<QPushButton*>())
                 if (button->text() == "Save QR Code") button->click();
             EXPECT_NE(dialog->findChild<QMessageBox*>(), nullptr);
             return dialog;
         },
         unwritable},
        {"the account pane's title", [&] { return paneFor(markup); }, markup},
        {"the pane's message when the name is taken",
         [&] {
             // The account is stored first, so the pane opened next for the same name finds the
             // name taken when Back is pressed.
             EXPECT_FALSE(account(markup).addToLiveStreamAccounts(defaults, secrets)) << "a new account";
             auto dialog = paneFor(markup);
             dialog->findChild<QPushButton*>("settings-back")->click();
             QCoreApplication::processEvents();
             return dialog;
         },
         // Quoted as every question quotes a name: on one line, shortened to fit.
         "Another account is already named \"" + ElidedText::inMessage(markup) + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window stays alive through the check; a unique_ptr to a SettingsDialog or
        // AccountShareDialog converts to one to QWidget.
        const std::unique_ptr<QWidget> window = c.open();
        EXPECT_TRUE(shown_text::showsAsWritten(*window, c.shown))
            << shown_text::inWindow(*window).join(" | ").toStdString();
    }
}

// A name that names a local picture does not put the picture in the dialog:
// its title keeps the height of one line.
TEST_F(SettingsWorld, TheShareDialogsTitleKeepsItsHeightWhateverTheName) {
    AppLookScope look;
    QTemporaryDir pictures;
    const QString tall = QDir(pictures.path()).filePath("tall.png");
    // A picture 900 pixels tall: if the title drew the img tag as a picture, both the title and
    // the dialog would grow by about that much.
    QImage picture(40, 900, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(tall));
    AccountShareDialog plain(account("Club TV"), {});
    AccountShareDialog hostile(account("Club <img src=\"" + QUrl::fromLocalFile(tall).toString() + "\">"), {});
    // Both names begin with "Club", so the first label whose text starts with it is the title in
    // either dialog.
    const auto title = [](const QWidget& dialog) -> const QLabel* {
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (label->text().startsWith("Club")) return label;
        return nullptr;
    };
    ASSERT_TRUE(title(plain) && title(hostile));
    // Sized to its hint before the grab, so the saved picture shows the dialog at the size its
    // layout asks for.
    hostile.resize(hostile.sizeHint());
    AppLookScope::grab(hostile, "account-share-dialog-picture-name");
    EXPECT_EQ(title(hostile)->sizeHint().height(), title(plain)->sizeHint().height());
    EXPECT_LT(hostile.sizeHint().height(), picture.height()) << "the picture is not in the dialog";
}
