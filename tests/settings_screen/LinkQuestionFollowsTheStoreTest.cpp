// A link's question stays open while other writers change the stored
// accounts (a newer link the user accepts, the account pane, the account
// leaving the list): at the moment it is answered it says what its Yes
// changes, its Yes makes exactly that change, and the message after it names
// what happened (ADDED or UPDATED).
#include "AccountWritersFixture.h"

#include "platform/QtAlertPresenter.h"
#include "settings_screen/AccountListController.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <set>

namespace {
using A = LiveStreamAccount;

const QString kArrow = QString::fromUtf8(" \u2192 ");
const QString kReplaces = QStringLiteral("This replaces the account of the same name.");
const QString kStadium = QString::fromUtf8("Stadium \u4f53\u80b2\u573a");
const QString kStadiumFirst = QStringLiteral("rtmp://stadium.example.net/one/");
const QString kStadiumSecond = QStringLiteral("rtmp://stadium.example.net/two/");

enum class Asked {
    UpdateArena,  // a link updating the stored "Arena" to the server 体育场 (from ملعب)
    AddStadium,   // a link adding "Stadium", not stored when it is asked
};
enum class Meanwhile {
    Nothing,
    NewerArenaLink,          // a newer link of "Arena" to the same server, accepted
    PaneOpenNewerArenaLink,  // the same with the account pane of "Arena" open throughout
    PaneServerTyped,         // a server typed in the pane of "Arena", which goes Back
    PaneRenamed,             // "Arena" renamed in its pane: the link's name is free again
    ArenaRemoved,
    ArenaRemovedRightBefore,  // removed in the same turn as the answer
    NewerStadiumLink,         // a newer link adding "Stadium", accepted
    NewerStadiumLinkRightBefore,
    FrameRateAnswer,  // the settings' "Framerates Must Match" gives "Arena" (selected) 720p at 60 fps
};

struct LinkQuestionCase {
    const char* name;
    Asked asked;
    Meanwhile meanwhile;
    const char* answer;
    QStringList says;     // lines of the question at the answer
    QStringList saysNot;  // texts it no longer shows
    bool asksAgain;       // the Yes met a store that had moved on: the question comes again
    // The asked-about account afterwards; no server: not in the list.
    QString server;
    const char* key;
    const char* message;  // "ADDED", "UPDATED" or none
};
void PrintTo(const LinkQuestionCase& c, std::ostream* out) { *out << c.name; }

struct LinkQuestionFollowing : AccountWriters, ::testing::WithParamInterface<LinkQuestionCase> {
    std::set<int> others;  // questions of the other links

    // A newer link, answered Yes; `settled`: its changes reached the windows.
    void acceptNewer(const A& linked, bool settled) {
        others.insert(alerts.alertCount());
        host->links().openLink(LiveStreamAccountLink::linkForAccount(linked, true));
        ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
        if (settled) settle();
    }
    // The asked link's question now open, from `first` on; -1: none.
    int askedQuestion(int first) const {
        for (int i = alerts.alertCount() - 1; i >= first; --i)
            if (!others.count(i) && alerts.isOpen(i)) return i;
        return -1;
    }
    void happen(Meanwhile meanwhile) {
        switch (meanwhile) {
        case Meanwhile::Nothing: break;
        case Meanwhile::NewerArenaLink:
        case Meanwhile::PaneOpenNewerArenaLink:
            acceptNewer(account(kPaneArena, kLinkedServer, "k2", 7, 3), true);
            break;
        case Meanwhile::PaneServerTyped:
            openPaneOf(kPaneArena);
            typeServer();
            end(PaneEnd::Back);
            break;
        case Meanwhile::PaneRenamed: {
            openPaneOf(kPaneArena);
            auto* name = onPage<QLineEdit>(A::kNameKey);
            ASSERT_TRUE(name);
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, "Arena Two");
            end(PaneEnd::Back);
            ASSERT_TRUE(stored("Arena Two"));
            break;
        }
        case Meanwhile::ArenaRemoved:
        case Meanwhile::ArenaRemovedRightBefore:
            ASSERT_TRUE(A::removeLiveStreamAccount(kPaneArena, defaults, secrets));
            if (meanwhile == Meanwhile::ArenaRemoved) settle();
            break;
        case Meanwhile::NewerStadiumLink:
        case Meanwhile::NewerStadiumLinkRightBefore:
            acceptNewer(account(kStadium, kStadiumSecond, "s2", 9, 3), meanwhile == Meanwhile::NewerStadiumLink);
            break;
        case Meanwhile::FrameRateAnswer:
            defaults.setInteger(A::kSelectedKey, host->accounts().selectionTitles().indexOf(kPaneArena));
            controller->showSettings();
            host->controller().userChanged("SettingsVideoCustomizeKey", true);
            host->controller().userChanged("SettingsVideoResolutionKey", 3);  // 1080p at 60 fps, the stream at 30
            host->dialog()->finish();
            ASSERT_EQ(alerts.lastAlert()->title, "Framerates Must Match");
            others.insert(alerts.alertCount() - 1);
            ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "60 FPS"));
            settle();
            break;
        }
    }
};

TEST_P(LinkQuestionFollowing, TheQuestionSaysWhatItsYesChangesWhenItIsAnswered) {
    const LinkQuestionCase& c = GetParam();
    const bool paneOpen = c.meanwhile == Meanwhile::PaneOpenNewerArenaLink;
    if (paneOpen) openPaneOf(kPaneArena);
    const A asked = c.asked == Asked::UpdateArena ? account(kPaneArena, kLinkedServer, "k4", 5, 3)
                                                  : account(kStadium, kStadiumFirst, "s1", 9, 3);
    const int first = alerts.alertCount();
    host->links().openLink(LiveStreamAccountLink::linkForAccount(asked, true));
    ASSERT_EQ(askedQuestion(first), first);
    happen(c.meanwhile);

    int question = askedQuestion(first);
    ASSERT_GE(question, first) << "the asked link's question is still open";
    if (question != first) {
        // The question as first asked was closed: a late click on it changes nothing.
        const QVariantMap before = defaults.persistentDomain();
        const size_t toasts = alerts.toasts().size();
        ASSERT_TRUE(alerts.press(first, c.answer));
        settle();
        EXPECT_EQ(defaults.persistentDomain(), before);
        EXPECT_EQ(alerts.toasts().size(), toasts);
    }
    QString shown = alerts.alert(question).message;
    const size_t toastsBefore = alerts.toasts().size();
    ASSERT_TRUE(alerts.press(question, c.answer));
    settle();
    const int again = askedQuestion(question + 1);
    EXPECT_EQ(again >= 0, c.asksAgain) << "a Yes to a question the store moved on from asks again";
    if (again >= 0) {
        EXPECT_EQ(alerts.toasts().size(), toastsBefore) << "nothing is changed before the question is asked again";
        shown = alerts.alert(again).message;
        ASSERT_TRUE(alerts.press(again, c.answer));
        settle();
    }
    if (paneOpen) end(PaneEnd::Back);

    for (const QString& line : c.says)
        EXPECT_TRUE(shown.contains(line)) << line.toStdString() << "\n---\n" << shown.toStdString();
    for (const QString& text : c.saysNot)
        EXPECT_FALSE(shown.contains(text)) << text.toStdString() << "\n---\n" << shown.toStdString();
    const std::optional<A> after = stored(asked.name);
    if (c.server.isEmpty()) {
        EXPECT_FALSE(after);
    } else {
        ASSERT_TRUE(after);
        EXPECT_EQ(after->streamLink(), c.server);
        EXPECT_EQ(after->key, QString::fromLatin1(c.key));
    }
    if (c.message) {
        ASSERT_EQ(alerts.toasts().size(), toastsBefore + 1);
        EXPECT_TRUE(alerts.toasts().back().message.contains(QStringLiteral("has been %1").arg(QLatin1String(c.message))))
            << alerts.toasts().back().message.toStdString();
        EXPECT_EQ(A::selectedAccount(defaults, secrets).name, asked.name);
    } else {
        EXPECT_EQ(alerts.toasts().size(), toastsBefore);
    }
    // Each account once.
    QStringList names = host->accounts().selectionTitles();
    names.removeDuplicates();
    EXPECT_EQ(names.size(), host->accounts().selectionTitles().size());
}

const QString kMoved = QStringLiteral("Server: ") + kFirstServer + kArrow + kLinkedServer;
const QString kFromTyped = QStringLiteral("Server: ") + kTypedServer + kArrow + kLinkedServer;
const QString kStadiumMoved = QStringLiteral("Server: ") + kStadiumSecond + kArrow + kStadiumFirst;
const QString kUnchanged = QStringLiteral("Server: unchanged");

const LinkQuestionCase kLinkQuestionCases[] = {
    {"UpdateNothingMeanwhileYes", Asked::UpdateArena, Meanwhile::Nothing, "Yes", {kReplaces, kMoved}, {}, false, kLinkedServer, "k4", "UPDATED"},
    {"UpdateNothingMeanwhileNo", Asked::UpdateArena, Meanwhile::Nothing, "No", {kReplaces, kMoved}, {}, false, kFirstServer, "k1", nullptr},
    // The newer link to the same server: the server no longer changes.
    {"UpdateAfterNewerLinkYes", Asked::UpdateArena, Meanwhile::NewerArenaLink, "Yes", {kReplaces, kUnchanged}, {kFirstServer}, false, kLinkedServer, "k4", "UPDATED"},
    {"UpdateAfterNewerLinkNo", Asked::UpdateArena, Meanwhile::NewerArenaLink, "No", {kReplaces, kUnchanged}, {kFirstServer}, false, kLinkedServer, "k2", nullptr},
    {"UpdateAfterNewerLinkPaneOpenYes", Asked::UpdateArena, Meanwhile::PaneOpenNewerArenaLink, "Yes", {kReplaces, kUnchanged}, {kFirstServer}, false, kLinkedServer, "k4", "UPDATED"},
    {"UpdateAfterNewerLinkPaneOpenNo", Asked::UpdateArena, Meanwhile::PaneOpenNewerArenaLink, "No", {kReplaces, kUnchanged}, {kFirstServer}, false, kLinkedServer, "k2", nullptr},
    // The pane stored a server of the user's: the question names it.
    {"UpdateAfterPaneEditYes", Asked::UpdateArena, Meanwhile::PaneServerTyped, "Yes", {kReplaces, kFromTyped}, {kFirstServer}, false, kLinkedServer, "k4", "UPDATED"},
    {"UpdateAfterPaneEditNo", Asked::UpdateArena, Meanwhile::PaneServerTyped, "No", {kReplaces, kFromTyped}, {kFirstServer}, false, kTypedServer, "k1", nullptr},
    // The account left the list, or its name: the link adds it.
    {"UpdateAfterPaneRenameYes", Asked::UpdateArena, Meanwhile::PaneRenamed, "Yes", {}, {kReplaces, kFirstServer}, false, kLinkedServer, "k4", "ADDED"},
    {"UpdateAfterPaneRenameNo", Asked::UpdateArena, Meanwhile::PaneRenamed, "No", {}, {kReplaces}, false, QString(), "", nullptr},
    {"UpdateAfterRemovalYes", Asked::UpdateArena, Meanwhile::ArenaRemoved, "Yes", {}, {kReplaces, kFirstServer}, false, kLinkedServer, "k4", "ADDED"},
    {"UpdateAfterRemovalNo", Asked::UpdateArena, Meanwhile::ArenaRemoved, "No", {}, {kReplaces}, false, QString(), "", nullptr},
    {"UpdateRemovedRightBeforeYes", Asked::UpdateArena, Meanwhile::ArenaRemovedRightBefore, "Yes", {}, {kReplaces}, true, kLinkedServer, "k4", "ADDED"},
    {"UpdateRemovedRightBeforeNo", Asked::UpdateArena, Meanwhile::ArenaRemovedRightBefore, "No", {}, {}, false, QString(), "", nullptr},
    // A question that read as adding, after a newer link added that name.
    {"AddNothingMeanwhileYes", Asked::AddStadium, Meanwhile::Nothing, "Yes", {}, {kReplaces}, false, kStadiumFirst, "s1", "ADDED"},
    {"AddAfterNewerLinkAddedTheNameYes", Asked::AddStadium, Meanwhile::NewerStadiumLink, "Yes", {kReplaces, kStadiumMoved}, {}, false, kStadiumFirst, "s1", "UPDATED"},
    {"AddAfterNewerLinkAddedTheNameNo", Asked::AddStadium, Meanwhile::NewerStadiumLink, "No", {kReplaces, kStadiumMoved}, {}, false, kStadiumSecond, "s2", nullptr},
    {"AddNewerLinkRightBeforeYes", Asked::AddStadium, Meanwhile::NewerStadiumLinkRightBefore, "Yes", {kReplaces, kStadiumMoved}, {}, true, kStadiumFirst, "s1", "UPDATED"},
    // The frame-rate question's answer changed the stream quality.
    {"UpdateAfterFrameRateAnswerYes", Asked::UpdateArena, Meanwhile::FrameRateAnswer, "Yes", {kMoved, QString::fromUtf8("Video: 720p 60fps \u2192 540p 30fps")}, {}, false, kLinkedServer, "k4", "UPDATED"},
    // An account the link does not name changes nothing in its question.
    {"AddAfterPaneEditYes", Asked::AddStadium, Meanwhile::PaneServerTyped, "Yes", {}, {kReplaces}, false, kStadiumFirst, "s1", "ADDED"},
};
INSTANTIATE_TEST_SUITE_P(LinkWriters, LinkQuestionFollowing, ::testing::ValuesIn(kLinkQuestionCases),
                         [](const ::testing::TestParamInfo<LinkQuestionCase>& info) { return std::string(info.param.name); });

// On screen, over the open account pane: the question shown as a newer link
// of its account is accepted is the one with the stored values, and its Yes
// acts; the box first shown is gone.
struct LinkQuestionOnScreen : AccountWriters {
    QtAlertPresenter presenter;
    void SetUp() override {
        AccountWriters::SetUp();
        TQAlert::setPresenter(&presenter);
    }
    void TearDown() override {
        TQAlert::setPresenter(&alerts);
        AccountWriters::TearDown();
    }
    static void answer(QMessageBox& box, const QString& title) {
        for (QAbstractButton* button : box.buttons())
            if (button->text() == title) button->click();
        settle();
    }
};

TEST_F(LinkQuestionOnScreen, TheBoxShownIsAskedAgainWithTheStoredServer) {
    openPaneOf(kPaneArena);
    host->links().openLink(LiveStreamAccountLink::linkForAccount(account(kPaneArena, kLinkedServer, "k4", 5, 3), true));
    settle();
    const QPointer<QMessageBox> first = presenter.lastAlert();
    ASSERT_TRUE(first && first->isVisible());
    EXPECT_TRUE(first->text().contains(kFirstServer)) << first->text().toStdString();

    host->links().openLink(LiveStreamAccountLink::linkForAccount(account(kPaneArena, kLinkedServer, "k2", 7, 3), true));
    settle();
    QMessageBox* newer = presenter.lastAlert();
    ASSERT_TRUE(newer && newer != first);
    answer(*newer, "Yes");
    ASSERT_EQ(stored(kPaneArena)->key, "k2");

    QMessageBox* asked = presenter.lastAlert();
    ASSERT_TRUE(asked && asked->isVisible());
    EXPECT_TRUE(first.isNull() || !first->isVisible()) << "the stale box is closed";
    EXPECT_TRUE(asked->text().contains("Server: unchanged")) << asked->text().toStdString();
    EXPECT_FALSE(asked->text().contains(kFirstServer));
    answer(*asked, "Yes");
    EXPECT_EQ(stored(kPaneArena)->key, "k4");
    EXPECT_EQ(stored(kPaneArena)->videoQuality, 5);
    end(PaneEnd::Back);
    EXPECT_EQ(stored(kPaneArena)->key, "k4") << "the pane left alone writes nothing back";
}

// The basketball set-up link's question says whether its account replaces a
// stored "Boxcast" as the list is when it is answered.
struct SetupQuestionCase {
    const char* name;
    bool boxcastAtFirst;  // stored when the link is opened
    enum class Meanwhile { Nothing, Removed, AddedByLink } meanwhile;
    bool saysReplaces;
};
void PrintTo(const SetupQuestionCase& c, std::ostream* out) { *out << c.name; }

struct SetupQuestionFollowing : AccountWriters, ::testing::WithParamInterface<SetupQuestionCase> {};

TEST_P(SetupQuestionFollowing, TheQuestionSaysWhetherItReplacesWhenItIsAnswered) {
    const SetupQuestionCase& c = GetParam();
    if (!c.boxcastAtFirst) {
        ASSERT_TRUE(A::removeLiveStreamAccount("Boxcast", defaults, secrets));
    }
    settle();
    const int first = alerts.alertCount();
    host->links().openUniversalLink({{"home", "TIGERS"}, {"away", "LIONS"}, {"rtmpLink", kSetupServer + "b2"}});
    ASSERT_EQ(alerts.alertCount(), first + 1);
    EXPECT_EQ(alerts.alert(first).message.contains(kReplaces), c.boxcastAtFirst);
    std::set<int> others;
    if (c.meanwhile == SetupQuestionCase::Meanwhile::Removed) {
        ASSERT_TRUE(A::removeLiveStreamAccount("Boxcast", defaults, secrets));
    }
    if (c.meanwhile == SetupQuestionCase::Meanwhile::AddedByLink) {
        others.insert(alerts.alertCount());
        acceptLink(account("Boxcast", kBoxcastServer, "b1", 9, 3));
    }
    settle();
    int question = -1;
    for (int i = alerts.alertCount() - 1; i >= first && question < 0; --i)
        if (!others.count(i) && alerts.isOpen(i)) question = i;
    ASSERT_GE(question, first);
    EXPECT_EQ(alerts.alert(question).message.contains(kReplaces), c.saysReplaces) << alerts.alert(question).message.toStdString();
    ASSERT_TRUE(alerts.press(question, "Yes"));
    settle();
    const std::optional<A> boxcast = stored("Boxcast");
    ASSERT_TRUE(boxcast);
    EXPECT_EQ(boxcast->streamLink(), kSetupServer);
    EXPECT_EQ(boxcast->key, "b2");
    EXPECT_EQ(sb.homeTeam(), "TIGERS");
}

const SetupQuestionCase kSetupQuestionCases[] = {
    {"StoredNothingMeanwhile", true, SetupQuestionCase::Meanwhile::Nothing, true},
    {"StoredThenRemoved", true, SetupQuestionCase::Meanwhile::Removed, false},
    {"AbsentThenAddedByALink", false, SetupQuestionCase::Meanwhile::AddedByLink, true},
};
INSTANTIATE_TEST_SUITE_P(LinkWriters, SetupQuestionFollowing, ::testing::ValuesIn(kSetupQuestionCases),
                         [](const ::testing::TestParamInfo<SetupQuestionCase>& info) { return std::string(info.param.name); });

}  // namespace
