/*
 * Drives TQAlert against RecordingAlertPresenter, which keeps each alert and toast request. The
 * tests read back titles, messages, button titles and styles, then press buttons by title to see
 * what the answer block receives. A UserDefaults store on a temporary file holds the
 * don't-show-again flags, and restart swaps in a fresh store on the same file to show that the
 * flags persist. SetUp installs the presenter and the store through TQAlert's static setters and
 * TearDown clears both, since that setting outlives each test.
 */
#include "app/TQAlert.h"
#include "platform/UserDefaults.h"
#include "support/RecordingAlertPresenter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace {

using Style = AlertButtonStyle;

class TQAlertTest : public ::testing::Test {
protected:
    // Each test gets a fresh defaults file in its own temporary directory.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        defaults = std::make_unique<UserDefaults>(defaultsFile());
        TQAlert::setPresenter(&alerts);
        TQAlert::setUserDefaults(defaults.get());
    }
    void TearDown() override {
        // TQAlert would otherwise keep pointing at this fixture's presenter and store after they
        // are destroyed.
        TQAlert::setPresenter(nullptr);
        TQAlert::setUserDefaults(nullptr);
    }
    QString defaultsFile() const { return dir.filePath("defaults.json"); }
    // A fresh store on the same file: what the next start of the program sees.
    void restart() {
        // The old store is destroyed here; the new one reads what the old one wrote.
        defaults = std::make_unique<UserDefaults>(defaultsFile());
        TQAlert::setUserDefaults(defaults.get());
    }

    // Declared before the store, so the directory is created first and removed only after the
    // store is destroyed.
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    RecordingAlertPresenter alerts;
};

// Each form: what it shows and what each of its buttons answers
// (nullopt: the block is not called).
struct ButtonCase {
    QString title;
    Style style;
    // nullopt means pressing this button does not call the block.
    std::optional<bool> answer;
};
struct AlertForm {
    const char* name;
    // Shows the form with the given block; forms that take no block ignore it.
    std::function<void(TQAlert::ButtonBlock)> show;
    QString title;
    QString message;
    std::vector<ButtonCase> buttons;
};

// Compared in full with the shown message, so any change to the text must be made here too.
const QString kAltMessage =
    "Turning 'Alternate Recording Mode' ON will have longer saving times but could be more reliable if "
    "experiencing MovieWriter recording errors. You can also use this mode if you want to save the pause-free "
    "version of the video.";
const QString kNoDataMessage =
    "Live Stream is not working as no data is being received by your service. Either the data connection is not "
    "working, or your streaming service is down.\n\nSelecting Continue will keep trying to stream/record but you "
    "may continue to see this alert if connection issues are not fixed. Keep monitoring the health status "
    "indicator (Gray means No Data) for changes.";

// Buttons are listed in the order the presenter receives them and are checked index by index; in
// every two-button form the cancel button comes first. The three-button form gives all three
// buttons the Default style, and its Always Keep answers false, like Keep.
std::vector<AlertForm> alertForms() {
    return {
        {"two buttons", [](auto b) { TQAlert::display("Upload", "Send now?", "Send", "Later", b); }, "Upload",
         "Send now?", {{"Later", Style::Cancel, false}, {"Send", Style::Default, true}}},
        {"no cancel title", [](auto b) { TQAlert::display("Upload", "Sent.", "Fine", QString(), b); }, "Upload",
         "Sent.", {{"Fine", Style::Default, true}}},
        {"yes/no titles", [](auto b) { TQAlert::displayAlert("Board", "Reset scores?", "Reset", "Keep", b); },
         "Board", "Reset scores?", {{"Keep", Style::Cancel, false}, {"Reset", Style::Default, true}}},
        {"yes/no", [](auto b) { TQAlert::displayYesNoAlert("Delete this clip?", b); }, "", "Delete this clip?",
         {{"No", Style::Cancel, false}, {"Yes", Style::Default, true}}},
        {"OK only", [](auto) { TQAlert::displayAlert("Saved", "The clip is in the library."); }, "Saved",
         "The clip is in the library.", {{"OK", Style::Default, std::nullopt}}},
        {"alternate recording mode", [](auto b) { TQAlert::displayAltRecordingModeAlertWithButton(b); },
         "Recording Mode", kAltMessage, {{"Never Mind", Style::Cancel, false}, {"Turn ON", Style::Default, true}}},
        {"no live stream data", [](auto b) { TQAlert::displayNoLiveStreamDataAlertWithButton(b); },
         "No Data Being Received", kNoDataMessage,
         {{"Continue", Style::Cancel, false}, {"Stop Recording", Style::Default, true}}},
        {"three buttons",
         [](auto b) { TQAlert::displayAlertOnce("Format", "Change the format?", "Keep", "Change", "Always Keep", b); },
         "Format", "Change the format?",
         {{"Keep", Style::Default, false}, {"Change", Style::Default, true}, {"Always Keep", Style::Default, false}}},
    };
}

TEST_F(TQAlertTest, EachAlertShowsItsButtonsAndAnswersThroughTheBlock) {
    for (const AlertForm& form : alertForms()) {
        SCOPED_TRACE(form.name);
        for (const ButtonCase& pressed : form.buttons) {
            SCOPED_TRACE(pressed.title.toStdString());
            // Each press starts from an empty presenter with this title's don't-show-again flag
            // removed, since pressing Always Keep sets that flag and would silence the next round.
            alerts.clear();
            defaults->removeObject(TQAlert::dontShowAgainKey(form.title));
            std::vector<bool> answers;
            form.show([&](bool yes) { answers.push_back(yes); });

            ASSERT_EQ(alerts.alertCount(), 1);
            const AlertRequest shown = alerts.alert(0);
            EXPECT_EQ(shown.title, form.title);
            EXPECT_EQ(shown.message, form.message);
            ASSERT_EQ(shown.buttons.size(), form.buttons.size());
            for (size_t i = 0; i < form.buttons.size(); ++i) {
                EXPECT_EQ(shown.buttons[i].title, form.buttons[i].title);
                EXPECT_EQ(shown.buttons[i].style, form.buttons[i].style);
            }
            EXPECT_TRUE(answers.empty()) << "nothing answered before a press";

            // press returns false when no shown button has this title.
            ASSERT_TRUE(alerts.press(0, pressed.title));
            // The block is called exactly once with the button's answer, or not at all for the
            // OK-only form.
            if (pressed.answer)
                EXPECT_EQ(answers, std::vector<bool>{*pressed.answer});
            else
                EXPECT_TRUE(answers.empty());
        }
    }
}

// A null title, message or default-button title stops the alert and its block; a null cancel title
// does not, as the single-button form and the last call here show.
TEST_F(TQAlertTest, AlertMissingATextIsNotShownAndNeverAnswers) {
    int calls = 0;
    auto block = [&](bool) { ++calls; };
    TQAlert::display(QString(), "m", "Go", "Stop", block);
    TQAlert::display("t", QString(), "Go", "Stop", block);
    TQAlert::display("t", "m", QString(), "Stop", block);
    TQAlert::displayAlert("Saved", QString());
    TQAlert::displayYesNoAlert(QString(), block);
    EXPECT_EQ(alerts.alertCount(), 0);
    EXPECT_EQ(calls, 0);

    TQAlert::display("", "", "", QString(), block);  // empty texts count as given
    EXPECT_EQ(alerts.alertCount(), 1);
}

TEST_F(TQAlertTest, DontShowAgainSilencesTheTitleAcrossARestart) {
    // The once form with only a message gets OK in Default style and Don't Show Again in Cancel
    // style.
    TQAlert::displayAlertOnce("Coach's Tip", "Double-tap the score to undo.");
    ASSERT_EQ(alerts.alertCount(), 1);
    EXPECT_EQ(alerts.buttonTitles(0), (QStringList{"OK", "Don't Show Again"}));
    EXPECT_EQ(alerts.alert(0).buttons[0].style, Style::Default);
    EXPECT_EQ(alerts.alert(0).buttons[1].style, Style::Cancel);

    alerts.press(0, "OK");  // OK alone does not silence it
    TQAlert::displayAlertOnce("Coach's Tip", "Double-tap the score to undo.");
    ASSERT_EQ(alerts.alertCount(), 2);

    alerts.press(1, "Don't Show Again");
    // The key is the prefix followed by the title with its apostrophes removed: "Coach's Tip"
    // gives "DontShowAgainCoachs Tip".
    EXPECT_TRUE(defaults->boolForKey("DontShowAgainCoachs Tip"));

    // A new store on the same file, so the flag must have been written to the file.
    restart();
    // All three titles map to one key once apostrophes are stripped, so none shows and the count
    // stays at 2.
    TQAlert::displayAlertOnce("Coach's Tip", "again");
    TQAlert::displayAlertOnce("Coachs Tip", "apostrophes do not count");
    TQAlert::displayAlertOnce("Coach''s Tip", "nor do several", "a", "b", "c", {});
    EXPECT_EQ(alerts.alertCount(), 2);

    TQAlert::displayAlertOnce("Another Tip", "other titles still show");
    EXPECT_EQ(alerts.alertCount(), 3);
}

TEST_F(TQAlertTest, AlwaysButtonOfTheThreeButtonAlertSilencesTheTitle) {
    bool answer = true;
    TQAlert::displayAlertOnce("Format", "Change?", "Keep", "Change", "Always Keep", [&](bool yes) { answer = yes; });
    // Always Keep answers false and also sets the flag, so after the restart even the shorter form
    // with that title stays hidden.
    alerts.press(0, "Always Keep");
    EXPECT_FALSE(answer);
    restart();
    TQAlert::displayAlertOnce("Format", "Change?");
    EXPECT_EQ(alerts.alertCount(), 1);
}

TEST_F(TQAlertTest, ToastColoursByType) {
    struct Case {
        int64_t type;
        QColor rgb;
    };
    // Types 0 to 5 each map to a colour; rgb() leaves alpha out, so alpha is checked apart against
    // 0.95.
    for (const Case& c : {Case{0, QColor(0x33, 0x66, 0xff)}, Case{1, Qt::red}, Case{2, Qt::yellow},
                          Case{3, QColor(0xcc, 0xcc, 0xcc)}, Case{4, Qt::black}, Case{5, Qt::blue}}) {
        const QColor color = TQAlert::ColorFromType(c.type);
        EXPECT_EQ(color.rgb(), c.rgb.rgb()) << c.type;
        EXPECT_NEAR(color.alphaF(), 0.95, 0.005) << c.type;
    }
    // Types outside 0 to 5, including the largest 64-bit value, give an invalid colour.
    for (int64_t unknown : {int64_t{-1}, int64_t{6}, INT64_MAX})
        EXPECT_FALSE(TQAlert::ColorFromType(unknown).isValid()) << unknown;
}

TEST_F(TQAlertTest, OkToastAsksForATapAndUsesTheBlueCentredStyle) {
    TQAlert::makeOkToast("Recording saved", "Done", 20);
    ASSERT_TRUE(alerts.visibleToast());
    const ToastRequest t = *alerts.visibleToast();
    // The OK form appends a tap hint after a blank line.
    EXPECT_EQ(t.message, "Recording saved\n\n(Tap to Dismiss)");
    EXPECT_EQ(t.title, "Done");
    EXPECT_DOUBLE_EQ(t.duration, 20);
    EXPECT_EQ(t.position, ToastPosition::Center);
    EXPECT_EQ(t.style.backgroundColor, TQAlert::ColorFromType(0));
    EXPECT_EQ(t.style.messageColor, QColor(Qt::white));
    EXPECT_EQ(t.style.messageAlignment, Qt::AlignHCenter);
    EXPECT_EQ(t.style.titleAlignment, Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(t.style.horizontalPadding, 20);
    EXPECT_DOUBLE_EQ(t.style.verticalPadding, 20);
    EXPECT_DOUBLE_EQ(t.style.cornerRadius, 10);
    // 0.8 caps the width in portrait and 0.4 in landscape, the same limits the on-screen test
    // measures.
    EXPECT_DOUBLE_EQ(t.style.maxWidthPercentage, 0.8);
    EXPECT_DOUBLE_EQ(t.style.maxWidthPercentageLandscape, 0.4);
}

TEST_F(TQAlertTest, ShorterToastFormsFillInTitleDurationAndPlace) {
    struct Case {
        const char* name;
        std::function<void()> show;
        QString title;
        double duration;
        ToastPosition at;
        QColor background;
    };
    const QColor blue = TQAlert::ColorFromType(0);
    // Defaults per form: a message alone lasts 2 seconds, and adding a title raises that to 4. A
    // colour may be passed explicitly, a placed toast uses the default style's background, and a
    // title toast sits at the top in the yellow type-2 colour.
    const std::vector<Case> cases = {
        {"message only", [] { TQAlert::makeToast("m"); }, QString(), 2, ToastPosition::Center, blue},
        {"with title", [] { TQAlert::makeToast("m", "t"); }, "t", 4, ToastPosition::Center, blue},
        {"with colour", [] { TQAlert::makeToast("m", "t", 7, TQAlert::ColorFromType(1)); }, "t", 7,
         ToastPosition::Center, TQAlert::ColorFromType(1)},
        {"at a place", [] { TQAlert::makeToast("m", ToastPosition::Top, 3); }, "", 3, ToastPosition::Top,
         ToastStyle::defaultStyle().backgroundColor},
        {"title toast", [] { TQAlert::makeTitleToast("m"); }, QString(), 2, ToastPosition::Top,
         TQAlert::ColorFromType(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        c.show();
        ASSERT_EQ(alerts.toasts().size(), 1u);
        const ToastRequest t = alerts.toasts().front();
        EXPECT_EQ(t.message, "m");
        EXPECT_EQ(t.title, c.title);
        EXPECT_DOUBLE_EQ(t.duration, c.duration);
        EXPECT_EQ(t.position, c.at);
        EXPECT_EQ(t.style.backgroundColor, c.background);
    }
    alerts.clear();
    TQAlert::makeTitleToast("Live");
    // The title toast's text style: black, bold, 14 pixels, centred.
    const ToastStyle title = alerts.toasts().front().style;
    EXPECT_EQ(title.messageColor, QColor(Qt::black));
    EXPECT_TRUE(title.messageFont.bold());
    EXPECT_EQ(title.messageFont.pixelSize(), 14);
    EXPECT_EQ(title.messageAlignment, Qt::AlignHCenter);
}

TEST_F(TQAlertTest, ToastsAndIndicatorFromAWorkerThreadReachThePresenterInOrder) {
    std::thread worker([] {
        TQAlert::makeActivity("Exporting");
        TQAlert::makeToast("first");
        TQAlert::makeToast("second");
        TQAlert::removeToast();
        TQAlert::closeActivity();
    });
    // Checked right after the join with no event processing, so the test expects all five calls to
    // have reached the presenter, in the order made, by then.
    worker.join();
    using C = RecordingAlertPresenter::Call;
    EXPECT_EQ(alerts.calls(),
              (std::vector<C>{C::ShowActivity, C::Toast, C::Toast, C::RemoveToast, C::CloseActivity}));
    // The removal and the close leave no visible toast and no open indicator, while the
    // indicator's text stays recorded.
    EXPECT_FALSE(alerts.visibleToast());
    EXPECT_EQ(alerts.activityTexts(), QStringList{"Exporting"});
    EXPECT_EQ(alerts.openActivityCount(), 0);
}

}  // namespace
