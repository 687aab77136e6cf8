// Windows that show an account's name stay inside the screen whatever the name
// (the QR dialog, the set-up pages, and the question and toast of an account link):
// one character or the longest a link accepts, in any script, on a small netbook
// panel, a 720-line screen and a full-HD monitor. The QR code is drawn to fit and
// still reads back as the link; the set-up page never scrolls sideways.
#include "app/AppLookScope.h"
#include "app/ElidedText.h"
#include "app/LiveStreamAccount.h"
#include "app/Settings.h"
#include "live/LiveStreamAccountLink.h"
#include "main_screen/MainScreenFakes.h"
#include "platform/QtAlertPresenter.h"
#include "platform/RememberedWindowSize.h"
#include "platform/ToastWidget.h"
#include "platform/SecretStore.h"
#include "platform/SettingsPages.h"
#include "platform/UserDefaults.h"
#include "platform/WindowPlacement.h"
#include "settings_screen/AccountLinkHandler.h"
#include "settings_screen/AccountListController.h"
#include "settings_screen/AccountQrCode.h"
#include "settings_screen/AccountShareDialog.h"
#include "settings_screen/CameraSettingsDelegate.h"
#include "settings_screen/QrCodeView.h"
#include "settings_screen/SettingsDialog.h"
#include "settings_screen/SettingsScreenController.h"
#include "support/NginxRtmpServer.h"
#include "support/OffscreenScreens.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace {
// The three screens sit side by side with no overlap: the second starts at x 1024, the end of the
// first, and the third at 1024 + 1280 = 2304.
const OffscreenScreens::Screen kSmall{QStringLiteral("small"), QRect(0, 0, 1024, 600)};
const OffscreenScreens::Screen kHd{QStringLiteral("hd"), QRect(1024, 0, 1280, 720)};
const OffscreenScreens::Screen kFullHd{QStringLiteral("full-hd"), QRect(2304, 0, 1920, 1080)};

// One writing system to test: `name` goes into the trace, and `words` is the text that nameOf
// repeats.
struct Script {
    const char* name;
    const char* words;  // repeated to the length wanted
};
const Script kScripts[] = {
    {"latin", "Club Alpha "},
    {"cyrillic", "\u041a\u043b\u0443\u0431 \u0410\u043b\u044c\u0444\u0430 "},
    {"cjk", "\u6771\u4eac\u30b9\u30dd\u30fc\u30c4\u30af\u30e9\u30d6"},
    {"arabic", "\u0646\u0627\u062f\u064a \u0627\u0644\u0641\u062c\u0631 "},
    {"devanagari", "\u0915\u094d\u0932\u092c \u0905\u0932\u094d\u092b\u093e "},
};
// One character, a long club name, and the longest value a link accepts.
const qsizetype kLengths[] = {1, 90, LiveStreamAccountLink::kMaxValueLength};

// Repeats the words until there are at least `length` UTF-16 units, then cuts to exactly `length`.
// With "Club Alpha " (11 units) and length 90, eight copies give 88 units and a ninth gives 99.
// The cut keeps units 88 and 89, "Cl", so the name ends in 'l' and is left as it is.
QString nameOf(const Script& script, qsizetype length) {
    const QString words = QString::fromUtf8(script.words);
    QString name;
    while (name.size() < length) name += words;
    name.truncate(length);
    // A name that ends in a blank is stored without it; and never half a character.
    if (name.back().isSpace() || name.back().isHighSurrogate()) name.back() = QLatin1Char('X');
    return name;
}

// Formats a rectangle for failure messages as "x,y wxh"; the hd screen, for example, reads "1024,0
// 1280x720".
QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(QString::number(r.x()), QString::number(r.y()), QString::number(r.width()),
                                               QString::number(r.height()));
}

// The text zbarimg reads from the picture; empty when it reads none.
QString decoded(const QImage& picture) {
    // The PNG is written into a temporary folder that is removed when the function returns, so no
    // picture is left behind between calls.
    QTemporaryDir dir;
    const QString png = dir.filePath("qr.png");
    if (!picture.save(png, "PNG")) return {};
    QString output;
    // If the picture cannot be saved or zbarimg cannot be run, the result is empty. Of the output,
    // only a line beginning with "vardlo:" is returned, trimmed of surrounding whitespace; every
    // other line is skipped.
    if (!NginxRtmpServer::run(QStandardPaths::findExecutable("zbarimg"), {"--quiet", "--raw", png}, &output)) return {};
    for (const QString& line : output.split('\n'))
        if (line.startsWith("vardlo:")) return line.trimmed();
    return {};
}

// The window a dialog opens over: at the top left of `screen`, as large as fits.
void showOwner(QWidget& owner, QScreen& screen) {
    const QRect available = screen.availableGeometry();
    owner.setScreen(&screen);
    // The 800x500 owner fits every one of the three screens as is; boundedTo only shrinks it when
    // the available area is smaller in a dimension.
    owner.resize(QSize(800, 500).boundedTo(available.size()));
    owner.move(available.topLeft());
    owner.show();
}

// The loop below builds this fixture by hand for each case, so TestBody is empty and SetUp is
// called explicitly. The fields are built in declaration order, and each constructor takes the
// fields above it, so reordering them would pass an object that is not yet built.
struct NamesOnScreen : ::testing::Test {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    MemorySecretStore secrets{true};
    Settings settings{defaults, secrets, Settings::Probes{[] { return true; }, [] { return false; }}};
    AccountListController accounts{defaults, secrets, settings};
    SettingsScreenController controller{defaults, SettingsPages::bundleFolder()};
    std::unique_ptr<CameraSettingsDelegate> delegate;
    AppLookScope look;

    void SetUp() override {
        settings.setPreferences();
        // The delegate is made in SetUp, after setPreferences, from the already built defaults,
        // settings and accounts; the controller then holds its raw pointer.
        delegate = std::make_unique<CameraSettingsDelegate>(defaults, settings, accounts, CameraSettingsDelegate::Screen{});
        controller.setDelegate(delegate.get());
    }
    void TestBody() override {}

    // Static so that LinkMessages can build the same account for its link. The stream link and key
    // give the account link and QR code some stream data to carry besides the name.
    static LiveStreamAccount account(const QString& name) {
        LiveStreamAccount made(name);
        made.type = 5;
        made.setStreamLink("rtmps://ingest.example.net/live/");
        made.key = "club-key";
        return made;
    }

    // The QR dialog as the settings open it, over a window on `screen`.
    void checkQrDialog(QScreen& screen, const QString& name, const QString& trace, bool decode) {
        SCOPED_TRACE(trace.toStdString());
        const QRect available = screen.availableGeometry();
        QWidget owner;
        showOwner(owner, screen);
        // The dialog has `owner` as its parent and is deleted explicitly before `owner` leaves
        // scope; deleting it removes it from owner's children, so it is not destroyed twice.
        auto* dialog = new AccountShareDialog(account(name), {}, &owner);
        dialog->openInsideScreen();
        // Events are processed so that the dialog is shown and placed before its geometry is read.
        QCoreApplication::processEvents();
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->screen(), &screen);
        // frameGeometry includes the window frame, so the title bar must also lie within the
        // available area.
        EXPECT_TRUE(available.contains(dialog->frameGeometry()))
            << "the dialog at " << describe(dialog->frameGeometry()).toStdString() << " on a screen of "
            << describe(available).toStdString();
        for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
            // A button's place on screen is its top-left corner mapped to global coordinates, with
            // the button's own size.
            const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
            EXPECT_TRUE(available.contains(shown)) << button->text().toStdString() << " at " << describe(shown).toStdString();
        }
        const auto* title = dialog->findChild<ElidedLabel*>("qr-title");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->fullText(), name + " (Other)") << "the whole name stays in the title's tooltip";
        // The shortened text that is shown must fit the label's content width; the full name is
        // checked separately through fullText.
        EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->contentsRect().width());

        auto* code = dialog->findChild<QrCodeView*>("qrImageView");
        ASSERT_TRUE(code);
        // Whether the link can be encoded is decided with the same call on the same link, so the
        // test agrees with the dialog at any name length. Exactly one of the code and the "too
        // long" label must be visible.
        const bool encodable = !AccountQrCode::createQRForString(dialog->link()).isNull();
        const auto* tooLong = dialog->findChild<QLabel*>("qr-too-long");
        ASSERT_TRUE(tooLong);
        EXPECT_EQ(code->isVisible(), encodable);
        EXPECT_EQ(tooLong->isVisible(), !encodable) << "a link too long for a code says so";
        if (encodable) {
            EXPECT_GE(code->scale(), QrCodeView::kLeastScale) << "whole pixels a reader can tell apart";
            if (decode) {
                // The image is taken from the widget as drawn, so scaling and margins are part of
                // what zbarimg has to read.
                EXPECT_EQ(decoded(code->grab().toImage()), dialog->link()) << "the code as shown reads back";
            }
        }
        AppLookScope::grab(*dialog, QStringLiteral("qr-dialog-%1").arg(trace));
        delete dialog;
    }

    // The "Live Streaming Setup" page and the account's own page, with the settings
    // sized as the program sizes them.
    void checkSetupPage(QScreen& screen, const QString& name, const QString& trace) {
        SCOPED_TRACE(trace.toStdString());
        // Each run starts with exactly two accounts, "Club TV" and then the name under test. The
        // checks below find the second one as account-row-1 and open it as pane 1.
        defaults.removeObject(LiveStreamAccount::kAccountsKey);
        LiveStreamAccount("Club TV").addToLiveStreamAccounts(defaults, secrets);
        account(name).addToLiveStreamAccounts(defaults, secrets);
        controller.reset();
        const QRect available = screen.availableGeometry();
        SettingsDialog dialog(controller, accounts);
        dialog.setScreen(&screen);
        // The remembered size is attached before the dialog is shown, with its current size passed
        // in, as the program sizes the settings window.
        RememberedWindowSize::attach(dialog, QStringLiteral("WindowSize-Settings"), dialog.size(), defaults);
        dialog.move(available.topLeft());
        dialog.show();
        // keepInside runs after show, so it works on the dialog as actually placed on `screen`.
        WindowPlacement::keepInside(dialog);  // as the settings open
        controller.openChild("LiveStreamSettings");
        controller.openChild("Account");
        QCoreApplication::processEvents();
        const auto* scroll = dialog.findChild<QScrollArea*>();
        ASSERT_TRUE(scroll);
        // Run once for the list page and once for the account pane. A horizontal scroll bar
        // maximum of 0 means the page is no wider than the viewport. Each visible widget's right
        // edge is also checked against the viewport width.
        const auto checkPage = [&](const QString& page) {
            SCOPED_TRACE(page.toStdString());
            QCoreApplication::processEvents();
            EXPECT_TRUE(available.contains(dialog.frameGeometry())) << describe(dialog.frameGeometry()).toStdString();
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0)
                << "the page is " << dialog.page()->width() << " px wide in a view of " << scroll->viewport()->width();
            for (const QWidget* widget : dialog.page()->findChildren<QWidget*>()) {
                // Widgets hidden on the page are skipped, since their geometry is not on screen.
                if (!widget->isVisibleTo(&dialog)) continue;
                const QRect shown(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
                EXPECT_LE(shown.right(), scroll->viewport()->width()) << widget->objectName().toStdString();
            }
            AppLookScope::grab(dialog, QStringLiteral("setup-%1-%2").arg(page, trace));
        };
        ASSERT_TRUE(dialog.page()->findChild<QPushButton*>("account-add"));
        const auto* row = dialog.page()->findChild<ElidedButton*>("account-row-1");
        ASSERT_TRUE(row);
        // The row may show the name shortened; fullText must still begin with the whole name.
        EXPECT_TRUE(row->fullText().startsWith(name));
        checkPage("Account");
        accounts.openPane(1);
        // Events are processed so that the pane's widgets exist before findChild looks for the
        // name field.
        QCoreApplication::processEvents();
        const auto* field = dialog.page()->findChild<QLineEdit*>("LSAccountNameKey");
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), name) << "the whole name where it is edited";
        checkPage("AccountPane");
        accounts.discardPane();
    }
};
// The camera screen with its account-link handler, whose question and toast are
// recorded to be shown again by the program's own presenter.
struct LinkMessages : ScreenFixture {
    // Built directly in the test loop, not run by gtest, so the body is empty.
    void TestBody() override {}

    // The question an account link for `name` asks and the toast after Yes, shown
    // over a window on `screen`: both inside the screen and whole.
    void check(QScreen& screen, const QString& name, const QString& trace) {
        SCOPED_TRACE(trace.toStdString());
        launch();
        AccountLinkHandler handler(*controller, settings, secrets, sb);
        handler.openLink(LiveStreamAccountLink::linkForAccount(NamesOnScreen::account(name), false));
        // The recorded question is taken before Yes is pressed on the last recorded alert (index
        // alertCount() - 1). Pressing Yes must record at least one toast, and the last one is
        // copied to be shown again.
        const std::optional<AlertRequest> question = alerts.lastAlert();
        ASSERT_TRUE(question);
        ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
        ASSERT_FALSE(alerts.toasts().empty());
        const ToastRequest added = alerts.toasts().back();

        const QRect available = screen.availableGeometry();
        QWidget owner;
        showOwner(owner, screen);
        QtAlertPresenter presenter;
        // The recorded requests are presented again through QtAlertPresenter, so real widgets are
        // measured on this screen.
        presenter.presentAlert(*question);
        QCoreApplication::processEvents();
        QMessageBox* box = presenter.lastAlert();
        ASSERT_TRUE(box);
        QCoreApplication::processEvents();
        EXPECT_TRUE(available.contains(box->frameGeometry()))
            << "the question at " << describe(box->frameGeometry()).toStdString() << " on a screen of "
            << describe(available).toStdString();
        for (const QAbstractButton* button : box->buttons()) {
            const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
            EXPECT_TRUE(available.contains(shown)) << button->text().toStdString() << " at " << describe(shown).toStdString();
        }
        AppLookScope::grab(*box, QStringLiteral("link-question-%1").arg(trace));
        // The question box is deleted before the toast is shown, so the toast is measured on its
        // own.
        delete box;

        presenter.showToast(added);
        QCoreApplication::processEvents();
        const ToastWidget* toast = presenter.currentToast();
        ASSERT_TRUE(toast);
        EXPECT_TRUE(toast->message().contains(QLatin1String("has been ADDED")));
        EXPECT_TRUE(toast->message().endsWith(QLatin1String("(Tap to Dismiss)")));
        // Laid out as the toast lays itself out: the whole text within the bubble.
        const ToastStyle& style = toast->request().style;
        const QRect bubble = toast->bubbleRect();
        const int width = bubble.width() - 2 * qRound(style.horizontalPadding);
        // A box 100000 pixels tall leaves only the width to limit word wrapping, so the height
        // returned is the whole height the text needs.
        const auto height = [width](const QFont& font, Qt::Alignment alignment, const QString& text) {
            return QFontMetrics(font)
                .boundingRect(QRect(0, 0, width, 100000), static_cast<int>(alignment) | Qt::TextWordWrap, text)
                .height();
        };
        // The title and message heights, the constant 6 and the rounded vertical padding on both
        // sides must add up to no more than the bubble's height.
        const int needed = height(style.titleFont, style.titleAlignment, toast->title()) + 6 +
                           height(style.messageFont, style.messageAlignment, toast->message()) +
                           2 * qRound(style.verticalPadding);
        EXPECT_LE(needed, bubble.height()) << "the toast cuts its text, down to (Tap to Dismiss)";
        // The toast's geometry is relative to its parent, so it is shifted by the parent's offset
        // inside `owner` before being compared with owner's rect.
        EXPECT_TRUE(owner.rect().contains(toast->geometry().translated(toast->parentWidget()->mapTo(&owner, QPoint(0, 0)))));
        // The toast is removed while the presenter and owner still exist.
        presenter.removeToast();
        QCoreApplication::processEvents();
    }
};
}  // namespace

// Runs in a child started by the test below, on whatever screens it has.
TEST(LongNamesOnEveryScreen, KeepEveryWindowInsideTheScreen) {
    // GTEST_FAIL ends the test as failed, so a missing zbarimg cannot let the run pass unchecked.
    if (QStandardPaths::findExecutable("zbarimg").isEmpty()) GTEST_FAIL() << "zbarimg missing: run scripts/setup";
    // With the parent's three screens, each screen gets 5 scripts × 3 lengths = 15 cases, and each
    // case runs all three checks.
    for (QScreen* screen : QGuiApplication::screens()) {
        const QSize size = screen->geometry().size();
        for (const Script& script : kScripts) {
            for (const qsizetype length : kLengths) {
                const QString trace = QStringLiteral("%1x%2-%3-%4").arg(QString::number(size.width()), QString::number(size.height()),
                                                                    QLatin1String(script.name), QString::number(length));
                // A new fixture, with its own temporary defaults, for each case, so accounts from
                // earlier cases do not carry over.
                NamesOnScreen f;
                f.SetUp();
                const QString name = nameOf(script, length);
                // Reading the code back is slow: the densest code, on the smallest screen.
                f.checkQrDialog(*screen, name, trace, size.height() <= 600);
                f.checkSetupPage(*screen, name, trace);
                LinkMessages().check(*screen, name, trace);
            }
        }
        // Printed after every case on the screen has run, even if some expectations failed. A
        // failed ASSERT only returns from its check method, so the exit code reports the failures
        // while this line reports the screens that were covered.
        std::printf("checked %dx%d\n", size.width(), size.height());
    }
}

TEST(LongNamesOnScreens, NoWindowOutgrowsASmallAnHdOrAFullHdScreen) {
    // Runs only the LongNamesOnEveryScreen tests in a child process with the three screens.
    const OffscreenScreens::Run child =
        OffscreenScreens::runTests({kSmall, kHd, kFullHd}, QStringLiteral("LongNamesOnEveryScreen.*"));
    ASSERT_TRUE(child.finished) << "the child did not finish";
    const std::string output = child.output.toStdString();
    EXPECT_EQ(child.exitCode, 0) << output;
    // Each size must appear in the output, so a child that sees fewer screens fails here even
    // though its own loop passed.
    for (const char* size : {"checked 1024x600", "checked 1280x720", "checked 1920x1080"})
        EXPECT_TRUE(child.output.contains(QLatin1String(size))) << output;
}
