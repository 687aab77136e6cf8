// The question asked when the settings close with the camera's and the
// stream's frame rates apart stays open while a link the user accepts changes
// the accounts: the answer is applied to the values stored when it is given,
// and to the selected account, which the question follows.
#include "SettingsScreenFixture.h"

#include "app/LiveStreamAccount.h"
#include "live/LiveStreamAccountLink.h"
#include "settings_screen/SettingsDialog.h"

namespace {
using A = LiveStreamAccount;

enum class RateWriter {
    None,
    OtherAccountSelected,  // a link adds an account at 30 fps and selects it
    AccountAt60,           // a link updates the asked-about account to 1080p at 60 fps: the rates match
};

struct RateQuestionCase {
    const char* name;
    RateWriter writer;
    const char* answer;  // "60 FPS": the camera's rate wins; "30 FPS": the stream's
    int clubQuality;     // afterwards
    int stadiumQuality;  // afterwards; -1: no such account
    int resolution;      // afterwards
};
void PrintTo(const RateQuestionCase& c, std::ostream* out) { *out << c.name; }

A account(const char* name, int quality) {
    A a(QString::fromLatin1(name));
    a.type = 5;
    a.setStreamLink(QStringLiteral("rtmp://%1.example.net/app/").arg(QString::fromLatin1(name).toLower()));
    a.key = "key";
    a.videoQuality = quality;
    return a;
}

struct FrameRateQuestionFollowing : SettingsScreenFixture, ::testing::WithParamInterface<RateQuestionCase> {
    void SetUp() override {
        account("Club", 9).addToLiveStreamAccounts(defaults, secrets);  // 720p at 30 fps
        settings.setLiveStreamEnabled(true);
        settings.setPreferences();
        launchWithSettings(services());
    }
    void acceptLink(const A& linked) {
        host->links().openLink(LiveStreamAccountLink::linkForAccount(linked, true));
        ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
    }
    int qualityOf(const char* name) {
        const std::optional<A> stored = A::storedAccountNamed(QString::fromLatin1(name), defaults, secrets);
        return stored ? static_cast<int>(stored->videoQuality) : -1;
    }
};

TEST_P(FrameRateQuestionFollowing, TheAnswerAppliesToTheStoredValuesOfTheAccountAskedAbout) {
    const RateQuestionCase& c = GetParam();
    controller->showSettings();
    host->controller().userChanged("SettingsVideoCustomizeKey", true);
    host->controller().userChanged("SettingsVideoResolutionKey", 3);  // 1080p at 60 fps, the stream at 30
    host->dialog()->finish();
    ASSERT_TRUE(alerts.lastAlert());
    ASSERT_EQ(alerts.lastAlert()->title, "Framerates Must Match");
    const int question = alerts.alertCount() - 1;

    if (c.writer == RateWriter::OtherAccountSelected) acceptLink(account("Stadium", 9));
    if (c.writer == RateWriter::AccountAt60) acceptLink(account("Club", 16));
    ASSERT_TRUE(alerts.press(question, c.answer));

    EXPECT_EQ(qualityOf("Club"), c.clubQuality);
    EXPECT_EQ(qualityOf("Stadium"), c.stadiumQuality);
    EXPECT_EQ(defaults.integerForKey("SettingsVideoResolutionKey"), c.resolution);
}

const RateQuestionCase kRateQuestionCases[] = {
    {"NothingMeanwhileCameraRate", RateWriter::None, "60 FPS", 15, -1, 3},
    {"NothingMeanwhileStreamRate", RateWriter::None, "30 FPS", 9, -1, 0},
    {"OtherAccountSelectedCameraRate", RateWriter::OtherAccountSelected, "60 FPS", 9, 15, 3},
    {"OtherAccountSelectedStreamRate", RateWriter::OtherAccountSelected, "30 FPS", 9, 9, 0},
    {"AccountAt60CameraRate", RateWriter::AccountAt60, "60 FPS", 16, -1, 3},
    {"AccountAt60StreamRate", RateWriter::AccountAt60, "30 FPS", 16, -1, 3},
};
INSTANTIATE_TEST_SUITE_P(RateWriters, FrameRateQuestionFollowing, ::testing::ValuesIn(kRateQuestionCases),
                         [](const ::testing::TestParamInfo<RateQuestionCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// What a link that the user accepts while the question is open leaves on screen.
struct FrameRateQuestionWhileALinkIsAccepted : FrameRateQuestionFollowing {};

}  // namespace

TEST_F(FrameRateQuestionWhileALinkIsAccepted, ItFollowsTheAccountsRateAndTheLinksMessageShowsOverIt) {
    struct Link {
        const char* name;
        A linked;
        bool ratesMatchAfter;
    };
    // The camera at 1080p, 60 fps; the stream at 30 fps.
    const Link links[] = {
        {"the account asked about goes to 60 fps", account("Club", 16), true},
        {"another account at 30 fps is added and selected", account("Stadium", 9), false},
    };
    for (const Link& link : links) {
        SCOPED_TRACE(link.name);
        controller->showSettings();
        host->controller().userChanged("SettingsVideoCustomizeKey", true);
        host->controller().userChanged("SettingsVideoResolutionKey", 3);
        host->dialog()->finish();
        ASSERT_EQ(alerts.lastAlert()->title, "Framerates Must Match");
        const int question = alerts.alertCount() - 1;
        ASSERT_TRUE(alerts.lastAlert()->message.contains("(60fps) does not match the Live Stream framerate (30fps)"));

        acceptLink(link.linked);
        const int asked = alerts.alertCount();
        QCoreApplication::processEvents();
        EXPECT_EQ(alerts.alertCount(), asked) << "no question is asked over the link's message";
        // The link's message comes last: nothing is put over it.
        ASSERT_FALSE(alerts.calls().empty());
        EXPECT_EQ(alerts.calls().back(), RecordingAlertPresenter::Call::Toast);
        EXPECT_TRUE(alerts.toasts().back().message.contains("is now the selected service"));
        if (link.ratesMatchAfter) {
            // Nothing is left to pick: no question about rates that match.
            EXPECT_FALSE(alerts.isOpen(question));
        } else {
            EXPECT_TRUE(alerts.isOpen(question));
            ASSERT_TRUE(alerts.press(question, "60 FPS"));
        }
        // The next round starts as the first.
        account("Club", 9).addToLiveStreamAccounts(defaults, secrets);
        defaults.setInteger("SettingsVideoResolutionKey", 0);
        settings.setPreferences();
    }
}

// The camera at 30 fps, the selected stream at 60: a link adds an account at
// 30 fps and selects it. The rates of what the next recording and stream use
// now match: the question closes, and nothing is left to set the camera to 60.
TEST_F(FrameRateQuestionWhileALinkIsAccepted, ItFollowsTheSelectionToTheAddedAccount) {
    account("Club", 16).addToLiveStreamAccounts(defaults, secrets);  // 1080p at 60 fps
    settings.setPreferences();
    controller->showSettings();
    host->controller().userChanged("SettingsVideoCustomizeKey", true);
    host->controller().userChanged("SettingsVideoResolutionKey", 1);  // 720p at 30 fps
    host->dialog()->finish();
    ASSERT_EQ(alerts.lastAlert()->title, "Framerates Must Match");
    const int question = alerts.alertCount() - 1;
    ASSERT_TRUE(alerts.lastAlert()->message.contains("(30fps) does not match the Live Stream framerate (60fps)"));

    acceptLink(account("Stadium", 9));
    QCoreApplication::processEvents();
    EXPECT_FALSE(alerts.isOpen(question)) << "it still asks about the account that is no longer selected";
    if (alerts.isOpen(question)) {
        ASSERT_TRUE(alerts.press(question, "60 FPS"));
    }
    EXPECT_EQ(defaults.integerForKey("SettingsVideoResolutionKey"), 1);
    EXPECT_EQ(qualityOf("Stadium"), 9);
    EXPECT_EQ(qualityOf("Club"), 16);
}
