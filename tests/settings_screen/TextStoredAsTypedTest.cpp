// Every text field of the Settings window stores what is typed into it as it
// is typed, as a switch stores its click: with the cursor still in the field,
// the store and the settings the program acts on already hold the typed text.
// The field keeps showing the typing (a value the program corrects shows once
// the typing ends), and Done, Escape or the window's close keep it.
#include "SettingsPagesFixture.h"
#include "support/QStringPrinter.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>

namespace {
enum class WindowEnd { Done, Escape, WindowClose };

struct TypedText {
    const char* name;
    const char* page;    // the child of the first page holding the field; empty: the first page
    const char* key;
    const char* typed;
    const char* stored;  // what the store holds then (the program may correct it)
    std::function<QString(const Settings&)> acted;  // the value the program acts on
    WindowEnd end;
};
void PrintTo(const TypedText& t, std::ostream* out) { *out << t.name; }

QString number(double value) { return QString::number(value); }

struct TextStoredAsTyped : SettingsPagesFixture, ::testing::WithParamInterface<TypedText> {
    void SetUp() override {
        // Every text field shown.
        defaults.setBool("SettingsVideoCustomizeKey", true);
        defaults.setBool("SettingsShowZoomIndicatorKey", true);
        defaults.setInteger("SettingsHighlightsModeKey", 1);
        settings.setPreferences();
        launchWithSettings(services());
        controller->showSettings();
        QApplication::setActiveWindow(&dialog());
        settle();
    }
    // The row's window end, with the cursor in `field`.
    void end(WindowEnd how, QLineEdit* field) {
        switch (how) {
        case WindowEnd::Done:
            QTest::mouseClick(dialog().findChild<QPushButton*>("settings-done"), Qt::LeftButton);
            break;
        case WindowEnd::Escape: QTest::keyClick(field, Qt::Key_Escape); break;
        case WindowEnd::WindowClose: dialog().windowHandle()->close(); break;
        }
        settle();
    }
};
}  // namespace

TEST_P(TextStoredAsTyped, TheStoreHoldsTheTextWhileTheCursorIsInTheField) {
    const TypedText& t = GetParam();
    const QString key = QString::fromLatin1(t.key);
    if (*t.page) {
        auto* child = onPage<QPushButton>(QStringLiteral("settings-child-") + QString::fromLatin1(t.page));
        ASSERT_TRUE(child);
        child->click();
    }
    auto* field = onPage<QLineEdit>(key);
    ASSERT_TRUE(field);
    field->setFocus();
    field->selectAll();
    for (const QChar c : QString::fromUtf8(t.typed)) {
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
        settle();
    }

    field = onPage<QLineEdit>(key);
    ASSERT_TRUE(field);
    ASSERT_EQ(QApplication::focusWidget(), field) << "the cursor stays in the field";
    EXPECT_EQ(field->text(), QString::fromUtf8(t.typed)) << "the typing is shown as typed";
    EXPECT_EQ(defaults.objectForKey(key).toString(), QString::fromUtf8(t.stored));
    EXPECT_EQ(t.acted(settings), QString::fromUtf8(t.stored));

    end(t.end, field);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(defaults.objectForKey(key).toString(), QString::fromUtf8(t.stored));
    EXPECT_EQ(t.acted(settings), QString::fromUtf8(t.stored));
}

const TypedText kTexts[] = {
    {"Album", "", "SettingsAlbumName", "Saturday League", "Saturday League",
     [](const Settings& s) { return s.libraryAlbumName(); }, WindowEnd::Done},
    {"HighlightsAlbum", "", "SettingsHighlightsAlbumName", "Saturday Clips", "Saturday Clips",
     [](const Settings& s) { return s.highlightsAlbumName(); }, WindowEnd::WindowClose},
    {"BitRate", "", "SettingsVideoBitRateKey", "12.5", "12.5", [](const Settings& s) { return number(s.videoBitRate()); },
     WindowEnd::Escape},
    {"ZoomPresetOne", "", "SettingsZoomFactor1Key", "1.25", "1.25",
     [](const Settings& s) { return number(s.zoomFactor1()); }, WindowEnd::Done},
    {"ZoomPresetTwo", "", "SettingsZoomFactor2Key", "2.5", "2.5",
     [](const Settings& s) { return number(s.zoomFactor2()); }, WindowEnd::WindowClose},
    {"ZoomPresetThree", "", "SettingsZoomFactor3Key", "4", "4", [](const Settings& s) { return number(s.zoomFactor3()); },
     WindowEnd::Escape},
    // Stored corrected at once; the field shows the correction once the typing ends.
    {"ZoomPresetFourAboveTheMost", "", "SettingsZoomFactor4Key", "12", "10",
     [](const Settings& s) { return number(s.zoomFactor4()); }, WindowEnd::Done},
    {"EventName", "LiveStreamSettings", "SettingsLiveStreamEventName", "County Final", "County Final",
     [](const Settings& s) { return s.liveStreamEventName(); }, WindowEnd::WindowClose},
    {"EventDescription", "LiveStreamSettings", "SettingsLiveStreamEventDescription", "Second half", "Second half",
     [](const Settings& s) { return s.liveStreamEventDescription(); }, WindowEnd::Escape},
    {"GoLiveLink", "FacebookSettings", "LSFacebookGoLiveLink", "https://www.facebook.com/live/producer",
     "https://www.facebook.com/live/producer", [](const Settings& s) { return s.facebookGoLiveLink(); },
     WindowEnd::Done},
    {"ContactList", "ScoreSharing", "SSContactListKey", "ann@example.net", "ann@example.net",
     [](const Settings& s) { return s.sharingContactList(); }, WindowEnd::WindowClose},
    {"Message", "ScoreSharing", "SSMessageKey", "Final score", "Final score",
     [](const Settings& s) { return s.sharingMessage(); }, WindowEnd::Escape},
    {"Url", "ScoreSharing", "SSUrlKey", "https://example.net/scores", "https://example.net/scores",
     [](const Settings& s) { return s.sharingUrl(); }, WindowEnd::Done},
};
INSTANTIATE_TEST_SUITE_P(Fields, TextStoredAsTyped, ::testing::ValuesIn(kTexts),
                         [](const ::testing::TestParamInfo<TypedText>& info) { return std::string(info.param.name); });
