// The settings screen as the camera screen opens it, driven the way a user
// drives it: the wheel scrolls the page and changes only a control the user
// gave focus to, and text typed by clicking or tabbing from field to field is
// all kept, whatever the page redraws meanwhile.
#include "SettingsScreenFixture.h"

#include "app/AppLookScope.h"
#include "app/LiveStreamAccount.h"
#include "settings_screen/SettingsDialog.h"
#include "settings_screen/SettingsHost.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {
using A = LiveStreamAccount;

struct SettingsInput : SettingsScreenFixture {
    std::unique_ptr<AppLookScope> look;
    SettingsDialog* dialog = nullptr;

    void SetUp() override {
        look = std::make_unique<AppLookScope>();
        defaults.setBool("SettingsShowZoomIndicatorKey", true);  // shows the zoom presets and speed
        defaults.setBool("SettingsLiveStreamIsOnKey", true);     // shows the account setup
        launchWithSettings(services());
        controller->showSettings();
        dialog = host->dialog();
        ASSERT_TRUE(dialog);
        dialog->resize(520, 560);
        QApplication::setActiveWindow(dialog);
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        SettingsScreenFixture::TearDown();
        look.reset();
    }
    template <typename W>
    W* onPage(const QString& name) {
        QCoreApplication::processEvents();  // pages redraw on the next turn
        return dialog->page()->findChild<W*>(name);
    }
    QScrollBar* scrollBar() { return dialog->findChild<QScrollArea*>()->verticalScrollBar(); }
    void click(const QString& button) {
        QCoreApplication::processEvents();
        auto* b = dialog->findChild<QPushButton*>(button);  // on the page or in the bar above it
        ASSERT_TRUE(b) << button.toStdString();
        b->click();
        QCoreApplication::processEvents();
    }
    void openAccountEditor() {
        click("settings-child-LiveStreamSettings");
        click("settings-child-Account");
        click("account-add");
        ASSERT_EQ(dialog->page()->objectName().toStdString(), "settings-page-AccountPane");
    }
    // Keys as a keyboard sends them: to whatever has focus, the event loop turning between them.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus) << "nothing has the keyboard";
        QTest::keyClick(focus, key, modifiers);
        QCoreApplication::processEvents();
    }
    static void type(const QString& text) {
        for (const QChar c : text) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus) << "nothing has the keyboard";
            QTest::keyClicks(focus, QString(c));
            QCoreApplication::processEvents();
        }
    }
    static std::string focusName() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName().toStdString() : std::string();
    }
};

// False when the control went away under the wheel (its page was rebuilt).
bool turnWheel(const QPointer<QWidget>& over, int steps) {
    for (int i = 0; i < std::abs(steps); ++i) {
        if (!over) return false;
        const QPointF at = QRectF(over->rect()).center();
        QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, steps > 0 ? 120 : -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &wheel);
        QCoreApplication::processEvents();
    }
    return !over.isNull();
}
}  // namespace

// Scrolling through the settings must not change what passes under the pointer.
TEST_F(SettingsInput, TheWheelScrollsThePageOverDropDownsAndChangesNone) {
    const struct {
        const char* name;
        bool accountEditor;
        const char* key;
    } cases[] = {
        {"zoom speed", false, "SettingsZoomSpeedKey"},
        {"photo button long press", false, "PhotoButtonLongPressKey"},
        {"the account editor's video quality", true, A::kVideoQualityKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accountEditor) {
            dialog->resize(520, 300);  // short enough to scroll
            openAccountEditor();
        }
        QPointer<QComboBox> combo = onPage<QComboBox>(c.key);
        ASSERT_TRUE(combo);
        dialog->findChild<QScrollArea*>()->ensureWidgetVisible(combo);
        QCoreApplication::processEvents();
        dialog->findChild<QPushButton*>("settings-done")->setFocus();
        const int index = combo->currentIndex();
        const QVariant stored = c.accountEditor ? host->accounts().value(c.key) : defaults.objectForKey(c.key);
        const QVariantMap persistent = defaults.persistentDomain();
        const int scrolled = scrollBar()->value();
        ASSERT_GT(scrolled, 0) << "the page is long enough to scroll up";

        ASSERT_TRUE(turnWheel(combo.data(), 2)) << "the drop-down changed and its page was rebuilt";  // up
        EXPECT_EQ(combo->currentIndex(), index);
        EXPECT_EQ(c.accountEditor ? host->accounts().value(c.key) : defaults.objectForKey(c.key), stored);
        EXPECT_EQ(defaults.persistentDomain(), persistent) << "nothing stored";
        EXPECT_LT(scrollBar()->value(), scrolled) << "the page scrolled instead";
        // A real wheel gives wheel-focus controls the focus before anything else sees the turn.
        EXPECT_NE(combo->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
        EXPECT_FALSE(combo->hasFocus());
        AppLookScope::grab(*dialog, QStringLiteral("settings-after-wheel-%1").arg(c.key));

        // A drop-down the user gave focus to takes the wheel.
        combo->setFocus();
        ASSERT_TRUE(turnWheel(combo.data(), -1));
        EXPECT_NE(combo->currentIndex(), index);
        dialog->finish();
        controller->showSettings();
        dialog->resize(520, 560);
        QCoreApplication::processEvents();
    }
}

// Each finished field stores its text and redraws the page: the field the
// user moved to, and what is typed into it, must survive that.
TEST_F(SettingsInput, TypingThroughTheAccountEditorKeepsEveryField) {
    const QList<QPair<QString, QString>> fields{
        {A::kNameKey, "Club TV"},          {A::kStreamLinkKey, "rtmp://127.0.0.1/live"}, {A::kStreamKeyKey, "abc-key"},
        {A::kUsernameKey, "coach"},        {A::kPasswordKey, "pw 1"},
    };
    for (const bool byTab : {false, true}) {
        SCOPED_TRACE(byTab ? "Tab from field to field" : "click each field");
        openAccountEditor();
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QString& key = fields[i].first;
            if (i == 0 || !byTab) {
                auto* field = onPage<QLineEdit>(key);
                ASSERT_TRUE(field) << key.toStdString();
                QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
                QCoreApplication::processEvents();
            } else {
                // Past the drop-downs and the Show buttons to the next text field.
                for (int tabs = 0; tabs < 6 && focusName() != key.toStdString(); ++tabs) press(Qt::Key_Tab);
            }
            ASSERT_EQ(focusName(), key.toStdString());
            press(Qt::Key_A, Qt::ControlModifier);  // the name field holds a proposed name
            type(fields[i].second);
            ASSERT_EQ(focusName(), key.toStdString()) << "the field went away under the typing";
        }
        press(Qt::Key_Tab);
        for (const auto& [key, text] : fields) {
            auto* field = onPage<QLineEdit>(key);
            ASSERT_TRUE(field) << key.toStdString();
            EXPECT_EQ(field->text(), text) << key.toStdString();
        }
        click("settings-back");
        ASSERT_EQ(dialog->page()->objectName().toStdString(), "settings-page-Account");
        const auto stored = A::storedAccountNamed("Club TV", defaults, secrets);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->streamLink(), "rtmp://127.0.0.1/live/");
        EXPECT_EQ(stored->key, "abc-key");
        EXPECT_EQ(stored->username, "coach");
        EXPECT_EQ(stored->password, "pw 1");
        A::removeLiveStreamAccount("Club TV", defaults, secrets);
        dialog->finish();
        controller->showSettings();
        QCoreApplication::processEvents();
    }
}

// The same on the settings pages, where the camera screen corrects what is
// typed (a zoom preset above 10 is stored as 10) and redraws the page.
TEST_F(SettingsInput, TypingThroughSettingsFieldsKeepsEachAndShowsCorrections) {
    const struct {
        const char* key;
        const char* typed;
        const char* shown;  // after the field was left
    } fields[] = {
        {"SettingsZoomFactor1Key", "2.5", "2.5"},
        {"SettingsZoomFactor2Key", "12", "10"},
        {"SettingsZoomFactor3Key", "4", "4"},
        {"SettingsZoomFactor4Key", "6", "6"},
    };
    auto* first = onPage<QLineEdit>(fields[0].key);
    ASSERT_TRUE(first);
    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    for (const auto& f : fields) {
        SCOPED_TRACE(f.key);
        ASSERT_EQ(focusName(), f.key);
        press(Qt::Key_A, Qt::ControlModifier);
        type(f.typed);
        press(Qt::Key_Tab);
    }
    for (const auto& f : fields) {
        auto* field = onPage<QLineEdit>(f.key);
        ASSERT_TRUE(field) << f.key;
        EXPECT_EQ(field->text(), f.shown) << f.key;
        EXPECT_EQ(defaults.doubleForKey(f.key), QString(f.shown).toDouble()) << f.key;
    }
}

// A page whose entries change is built anew; the field being typed into
// comes back with its text and cursor, and the typing goes on in it.
TEST_F(SettingsInput, APageBuiltAnewKeepsTheFieldBeingTypedInto) {
    openAccountEditor();
    auto* link = onPage<QLineEdit>(A::kStreamLinkKey);
    ASSERT_TRUE(link);
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    type("rtmp://h");
    press(Qt::Key_Left);
    // Another service hides the credential fields: a page of other entries.
    host->accounts().userChanged(A::kServiceTypeKey, 3);
    QCoreApplication::processEvents();
    ASSERT_EQ(onPage<QLineEdit>(A::kUsernameKey), nullptr) << "the page was built anew";
    ASSERT_EQ(focusName(), A::kStreamLinkKey);
    type("x");
    EXPECT_EQ(onPage<QLineEdit>(A::kStreamLinkKey)->text(), "rtmp://xh");
}

// Each field of an account's texts stops taking text at its cap as the text is
// typed or pasted, never half a character, and says so beside the field; what
// it shows is what "< Back" stores. Characters a link would refuse are left
// out of a paste, and the field says that too.
TEST_F(SettingsInput, AnAccountFieldStopsTakingTextAtItsCapAndSaysSo) {
    const struct {
        const char* key;
        QChar letter;
    } fields[] = {{A::kNameKey, 'n'}, {A::kStreamLinkKey, 'l'}, {A::kStreamKeyKey, 'k'}, {A::kUsernameKey, 'u'},
                  {A::kPasswordKey, 'p'}};
    const qsizetype cap = 1024;
    const auto paste = [this](const QString& text) {
        QApplication::clipboard()->setText(text);
        press(Qt::Key_V, Qt::ControlModifier);
    };
    openAccountEditor();
    QMap<QString, QString> shown;
    for (const auto& f : fields) {
        SCOPED_TRACE(f.key);
        auto* field = onPage<QLineEdit>(f.key);
        ASSERT_TRUE(field);
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        press(Qt::Key_A, Qt::ControlModifier);
        paste(QString(cap + 76, f.letter));
        EXPECT_EQ(field->text().size(), cap) << "a paste past the cap";
        auto* note = onPage<QLabel>(QString::fromLatin1(f.key) + "-note");
        ASSERT_TRUE(note);
        EXPECT_TRUE(note->isVisibleTo(dialog));
        EXPECT_TRUE(note->text().contains("1,024")) << note->text().toStdString();

        press(Qt::Key_Backspace);
        press(Qt::Key_Backspace);
        EXPECT_FALSE(note->isVisibleTo(dialog)) << "an edit taken whole";
        type("b");
        paste(QString::fromUtf8("\U0001F3C0\U0001F3C0"));  // one unit of room: no half of a pair
        EXPECT_EQ(field->text().size(), cap - 1);
        EXPECT_TRUE(note->isVisibleTo(dialog));
        type("cd");
        EXPECT_EQ(field->text().size(), cap) << "typing past the cap";
        EXPECT_TRUE(field->text().endsWith(QString(cap - 3, f.letter) + "bc"));
        EXPECT_TRUE(note->isVisibleTo(dialog));
        shown.insert(f.key, field->text());
    }
    // Pasted direction controls are left out, and the field says so.
    auto* name = onPage<QLineEdit>(A::kNameKey);
    QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
    press(Qt::Key_A, Qt::ControlModifier);
    paste(QString::fromUtf8("Club\u202eVT \u2066X\u2069"));
    EXPECT_EQ(name->text(), "ClubVT X");
    EXPECT_TRUE(onPage<QLabel>(QString::fromLatin1(A::kNameKey) + "-note")->text().contains("text direction"));
    shown.insert(A::kNameKey, name->text());

    click("settings-back");
    ASSERT_EQ(dialog->page()->objectName().toStdString(), "settings-page-Account");
    const auto stored = A::storedAccountNamed("ClubVT X", defaults, secrets);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, shown.value(A::kNameKey));
    EXPECT_EQ(stored->streamLink(), shown.value(A::kStreamLinkKey) + "/");
    EXPECT_EQ(stored->key, shown.value(A::kStreamKeyKey));
    EXPECT_EQ(stored->username, shown.value(A::kUsernameKey));
    EXPECT_EQ(stored->password, shown.value(A::kPasswordKey));
}
