// The live page's "Start Preview" pressed again after its stream ended: the
// page streams to the account it was opened for, whatever account was
// selected during its first stream, and hears that stream; when its account
// was removed, it says so and starts nothing. Each row changes the accounts
// during the first stream and checks which stream key the local nginx-rtmp
// receives the second time (its recording decoded) and what the page shows.
#include "WebPageEndToEndFixture.h"

#include "live/LiveStreamNotifications.h"
#include "support/MovieReader.h"

#include <QFileInfo>
#include <QLabel>

namespace {
// Named apart from the other tables compiled beside it.
namespace ownAccount {
constexpr const char* kPageKey = "webpage";
constexpr const char* kOtherKey = "elsewhere";

enum class Change { Nothing, AnotherAccountSelected, PageAccountRemoved };

struct Row {
    const char* name;
    Change change;  // during the page's first stream
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

struct WebPageStreamsToItsOwnAccount : WebPageEndToEnd, ::testing::WithParamInterface<Row> {
    void SetUp() override {
        WebPageEndToEnd::SetUp();
        if (HasFatalFailure()) return;
        // Another account on the same server, streaming with a link and key.
        UserDefaults& defaults = settings.defaults();
        LiveStreamAccount other("Elsewhere");
        other.type = static_cast<int64_t>(LiveStreamServiceType::Other);
        other.setStreamLink(nginx.rtmpUrl("live", QString()));
        other.key = kOtherKey;
        other.addToLiveStreamAccounts(defaults, SecretStore::shared());
        select("Page");
    }

    // As the Settings window stores the choice; the screen follows the store.
    void select(const QString& name) {
        UserDefaults& defaults = settings.defaults();
        defaults.setInteger(LiveStreamAccount::kSelectedKey, *LiveStreamAccount::indexOfAccountMatchingName(name, defaults));
        ASSERT_TRUE(QTest::qWaitFor([&] { return settings.liveStreamAccount().name == name; }, kWaitMs));
    }

    void change(Change c) {
        switch (c) {
        case Change::Nothing:
            break;
        case Change::AnotherAccountSelected:
            select("Elsewhere");
            break;
        case Change::PageAccountRemoved:
            ASSERT_TRUE(LiveStreamAccount::removeLiveStreamAccount("Page", settings.defaults(), SecretStore::shared()));
            ASSERT_TRUE(QTest::qWaitFor([&] { return settings.liveStreamAccount().name == "Elsewhere"; }, kWaitMs));
            break;
        }
        QCoreApplication::processEvents();
    }

    bool publishingTo(const char* key) const { return nginx.publishes(QLatin1String(key)); }
    bool publishing() const { return nginx.publishes(); }

    // The stop notification ends the stream and its recording; the page offers its start again.
    void stopAndWaitForThePage() {
        NotificationCenter::defaultCenter().post(kLiveStreamStopSelected);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !screen->recordingOrStreamRuns() && !screen->liveSession().isSaving() && nginx.publishesNothing(); },
            kWaitMs));
        WebViewWindow& window = *webPage->window();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.startButton().isEnabled(); }, kWaitMs))
            << window.startButton().text().toStdString();
        EXPECT_EQ(window.startButton().text(), "Start Preview");
    }
};

std::vector<Row> rows() {
    return {
        {"PageAccountStillSelected", Change::Nothing},
        {"AnotherAccountSelected", Change::AnotherAccountSelected},
        {"PageAccountRemoved", Change::PageAccountRemoved},
    };
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}
}  // namespace ownAccount
using WebPageStreamsToItsOwnAccount = ownAccount::WebPageStreamsToItsOwnAccount;
}  // namespace

TEST_P(WebPageStreamsToItsOwnAccount, StartPreviewAgainStreamsToThePagesAccountOrSaysItIsGone) {
    const ownAccount::Row& row = GetParam();
    openThePageAndStartPreview();
    ASSERT_FALSE(HasFatalFailure());
    WebViewWindow& window = *webPage->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.startButton().text() == "Streaming..."; }, kWaitMs));
    ASSERT_TRUE(publishingTo(ownAccount::kPageKey));

    change(row.change);
    ASSERT_FALSE(HasFatalFailure());
    // The first stream goes on to its account.
    EXPECT_TRUE(publishingTo(ownAccount::kPageKey));
    EXPECT_FALSE(publishingTo(ownAccount::kOtherKey));
    stopAndWaitForThePage();
    ASSERT_FALSE(HasFatalFailure());

    // "Start Preview" again, from the page still shown.
    window.startButton().click();
    if (row.change == ownAccount::Change::PageAccountRemoved) {
        // Nothing starts, and the page says why.
        EXPECT_FALSE(screen->recordingOrStreamRuns());
        EXPECT_TRUE(window.statusLabel().text().contains("\"Page\" that this page was opened for is no longer in your "
                                                         "accounts"))
            << window.statusLabel().text().toStdString();
        EXPECT_TRUE(window.startButton().isEnabled());
        EXPECT_TRUE(window.webView().isVisible());
        QTest::qWait(1000);  // a start would by now be publishing
        EXPECT_TRUE(nginx.publishesNothing());
        EXPECT_FALSE(screen->recordingOrStreamRuns());
        return;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return publishing() && screen->liveStreamingIsActive(); }, kWaitMs));
    EXPECT_TRUE(publishingTo(ownAccount::kPageKey));
    EXPECT_FALSE(publishingTo(ownAccount::kOtherKey));
    // The page hears its stream: the state on its button, its page shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.startButton().text() == "Streaming..."; }, kWaitMs))
        << window.startButton().text().toStdString() << " / " << window.statusLabel().text().toStdString();
    EXPECT_TRUE(window.webView().isVisible());
    // The server records the second stream anew from its publish: its pictures arrive.
    size_t recorded = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QTest::qWait(250);
            recorded = MovieReader::read(nginx.recordingPath(ownAccount::kPageKey), true).pictures.size();
            return recorded > 10;
        },
        kWaitMs))
        << recorded << " pictures";
    stopAndWaitForThePage();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(window.statusLabel().text(), WebViewController::kStoppedText);

    // The server's whole recording of the second stream has its pictures.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !nginx.stat().contains(QStringLiteral("<name>%1</name>").arg(ownAccount::kPageKey)); }, kWaitMs));
    const MovieReader::Movie received = MovieReader::read(nginx.recordingPath(ownAccount::kPageKey), true);
    ASSERT_TRUE(received.error.isEmpty()) << received.error.toStdString();
    EXPECT_GT(received.pictures.size(), size_t(10));
    EXPECT_FALSE(QFileInfo::exists(nginx.recordingPath(ownAccount::kOtherKey)));
}

INSTANTIATE_TEST_SUITE_P(Rows, WebPageStreamsToItsOwnAccount, ::testing::ValuesIn(ownAccount::rows()),
                         ownAccount::rowName);
