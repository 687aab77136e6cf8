/*
 * Builds a whole partner wizard per test: temporary files for defaults and a keyring, a fake
 * statistics service with a canned reply for each route the wizard calls, a client aimed at it,
 * and the controller with a recording owner as delegate. Time moves only when the manual scheduler
 * is advanced, which waitUntil does between rounds of GUI events. The helpers build on one another
 * in the order signIn, reachSchedule, reachTeams, startBroadcast, and each asserts the page it
 * reaches. Alerts go to a recording presenter that is installed globally for as long as the
 * fixture lives.
 */
#pragma once
// The partner basketball set-up wizard against the fake statistics service on
// 127.0.0.1: a signed-in client, a schedule with one scored game, and an owner
// that records the wizard's results. Time runs only through the manual scheduler.
#include "FakeStrovikService.h"
#include "app/TQAlert.h"
#include "partner/ArvenzaUserDefaults.h"
#include "partner/StrovikApi.h"
#include "partner/basketball/AZWizardViewControllerDelegate.h"
#include "partner/basketball/ArvenzaWizardViewController.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "support/EventLoopWait.h"
#include "support/FakeKeyring.h"
#include "support/RecordingAlertPresenter.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Records each delegate call as a short word, in order, so tests can compare the whole sequence.
// It also keeps the last broadcast handed over and every message text.
struct WizardOwner final : AZWizardViewControllerDelegate {
    std::vector<std::string> heard;  // "closed", "closed with broadcast", "stopped", "message", "show me"
    std::optional<BroadcastObject> broadcast;
    QStringList messages;
    void azWizardDidCloseWithBroadcast(const std::optional<BroadcastObject>& b) override {
        heard.push_back(b ? "closed with broadcast" : "closed");
        broadcast = b;
    }
    void azWizardBroadcastWasStopped(const QString&) override { heard.push_back("stopped"); }
    void azWizardMessageReceived(const QString& text) override {
        heard.push_back("message");
        messages.append(text);
    }
    void azWizardWantsToBeShown() override { heard.push_back("show me"); }
};

class ArvenzaWizardWorld : public ::testing::Test {
protected:
    using Wizard = ArvenzaWizardViewController;

    // Only one organisation comes back, and the tests expect it at row 0 once the wizard reaches
    // the organisation page.
    static constexpr const char* kOrganizations =
        R"({"status":"success","data":[{"id":"org1","name":"City League","games_remaining":3,
            "user_settings":{"sport_id":"basketball","stream_key":"sk-1","team":"Hawks"}}]})";
    static constexpr const char* kEvents =
        R"({"status":"success","data":[{"id":"ev1","name":"Winter Cup"},{"id":"ev2","name":"Spring Cup"}]})";
    // One team plays twice; two names differ only in case; game 7 has a score.
    static constexpr const char* kSchedule =
        R"({"status":"success","data":{"schedule":[
            {"#":5,"id":"g5","date":"1/2/2026","time":"7:00 PM","home":"hawks","visitor":"Owls"},
            {"#":6,"id":"g6","date":"1/3/2026","time":"7:00 PM","home":"Hawks","visitor":"Bears"},
            {"#":7,"id":"g7","date":"1/4/2026","time":"7:00 PM","home":"Owls","visitor":"Ants","scoreH":50,"scoreV":48}],
          "stream":{"service":"zembra","url":"rtmp://127.0.0.1/live/k","channel":["c1"],"subscription":["s1"]}}})";
    // The details of game 5. The home colour is three comma-separated numbers, and the visitor's
    // colour is not.
    static constexpr const char* kGame5 =
        R"({"status":"success","data":{"#":"5","id":"g5","date":"1/2/2026","time":"7:00 PM",
            "home":{"id":"h","name":"hawks","color":"10,20,30"},"visitor":{"id":"v","name":"Owls","color":"bad"}}})";
    // The reply to creating a broadcast. Its id "b77" is the id used in the PUT route registered
    // below.
    static constexpr const char* kBroadcastCreated =
        R"({"status":"success","data":{"id":"b77","embedCode":"<iframe>",
            "stream":{"serverUrl":"rtmp://127.0.0.1/live","key":"k1"}}})";

    // Members are built in declaration order, so dir exists before its file paths are taken.
    // store, scheduler, api and wizard use only members declared before them.
    ArvenzaWizardWorld()
        : defaults(dir.filePath("defaults.json")),
          keyring(dir.filePath("keyring.json")),
          store(defaults, keyring),
          scheduler(clock),
          api(StrovikServiceConfig::make(fake.baseUrl().toString(), "0f8fad5b-d9cb-469f-a165-70867728950e",
                                         "abcdefghij0123456789ABCDEFGHIJ0123456789"),
              network, scheduler),
          wizard(store, scheduler) {
        // TQAlert's global presenter is set here and cleared in the destructor, so no later test
        // reaches this fixture's recorder after it is destroyed.
        TQAlert::setPresenter(&alerts);
        wizard.setDelegate(&owner);
        wizard.setUpStrovikApi(&api);
        // Each route is keyed by method and path, and a matching request gets the reply given
        // here.
        fake.reply("POST /auth/login", {200, R"({"status":"success","data":{"access_token":"tok-9"}})", {}});
        fake.reply("GET /api/v1/organizations", {200, kOrganizations, {}});
        fake.reply("GET /api/v1/events", {200, kEvents, {}});
        fake.reply("GET /api/v1/events/ev1", {200, kSchedule, {}});
        fake.reply("GET /api/v1/game-schedules/5", {200, kGame5, {}});
        fake.reply("PUT /api/v1/game-schedules/5", {200, R"({"status":"success","data":{}})", {}});
        fake.reply("POST /api/v1/streaming/broadcasts", {200, kBroadcastCreated, {}});
        fake.reply("PUT /api/v1/streaming/broadcasts/b77", {200, R"({"status":"success","data":{"id":"b77"}})", {}});
        // While working, each changed signal appends the overlay text unless it equals the last
        // one. A text that is repeated many times in a row is therefore recorded once, such as
        // "Logging in..." during a login.
        QObject::connect(&wizard, &Wizard::changed, [this] {
            if (wizard.isWorking() && (overlayTexts.isEmpty() || overlayTexts.back() != wizard.workingText()))
                overlayTexts.append(wizard.workingText());
        });
    }
    ~ArvenzaWizardWorld() override { TQAlert::setPresenter(nullptr); }

    // Runs the GUI thread's events and the wizard's queued steps until `done`
    // (the bound only ends a stuck test).
    bool waitUntil(const std::function<bool()>& done) {
        // Each round advances the scheduler by zero, running only the steps due now, then tests
        // done. event_loop::runUntil pumps events between rounds and gives up at the bound of 30,
        // returning false so callers can ASSERT.
        return event_loop::runUntil(
            [&] {
                scheduler.advance(0);
                return done();
            },
            30);
    }
    bool settle() { return waitUntil([&] { return !wizard.isWorking(); }); }

    // An OK toast's text without the dismiss hint TQAlert adds.
    QString lastToastText() const {
        // An empty record yields a readable placeholder instead of indexing an empty list, so a
        // comparison fails with a clear value.
        if (alerts.toasts().empty()) return QStringLiteral("<no toast>");
        QString text = alerts.toasts().back().message;
        const QString hint = "\n\n(Tap to Dismiss)";
        // The hint is 18 characters, so "Color Picker not implemented yet\n\n(Tap to Dismiss)" is
        // cut back to its first sentence.
        if (text.endsWith(hint)) text.chop(hint.size());
        return text;
    }
    QString lastToastTitle() const { return alerts.toasts().empty() ? QString() : alerts.toasts().back().title; }
    size_t requestsTo(const std::string& method, const std::string& path) const {
        size_t count = 0;
        // Counts only exact matches of method and path. Each bool adds 0 or 1.
        for (const RecordedRequest& r : fake.requests()) count += r.method == method && r.path == path;
        return count;
    }

    // Signs in; the single organisation is picked and its events arrive.
    void signIn() {
        wizard.showControls(true);
        wizard.setUsername("ann@example.com");
        wizard.setPassword("pw");
        wizard.loginAction();
        // The sign-in is done only when the organisation page shows and no request remains.
        ASSERT_TRUE(waitUntil([&] { return wizard.currentPage() == Wizard::OrganizationState && !wizard.isWorking(); }));
    }
    // On to the schedule, with the first event picked.
    void reachSchedule() {
        signIn();
        wizard.selectEvent(0);
        // Event 0 is ev1, the event whose schedule route is registered, and nextPage loads that
        // schedule.
        wizard.nextPage();
        ASSERT_TRUE(settle());
        ASSERT_EQ(wizard.currentPage(), Wizard::ScheduleState);
    }
    // On to the teams page with game 5 picked and read.
    void reachTeams() {
        reachSchedule();
        wizard.selectGame(0);
        ASSERT_TRUE(settle());
        wizard.nextPage();
        ASSERT_EQ(wizard.currentPage(), Wizard::TeamsState);
    }
    // A created broadcast, the wizard closed by it.
    void startBroadcast() {
        reachTeams();
        // On the teams page the next button starts the broadcast. After the owner receives the
        // broadcast, heard is cleared so tests see only later calls.
        wizard.nextPage();
        ASSERT_TRUE(waitUntil([&] { return owner.broadcast.has_value(); }));
        owner.heard.clear();
    }

    // The construction order here matters. dir must come before defaults and keyring, clock before
    // scheduler, fake, network and scheduler before api, and store and scheduler before wizard.
    QTemporaryDir dir;
    UserDefaults defaults;
    FakeKeyring keyring;
    ArvenzaUserDefaults store;
    FakeStrovikService fake;
    QNetworkAccessManager network;
    ManualClock clock;
    ManualScheduler scheduler;
    RecordingAlertPresenter alerts;
    StrovikApi api;
    WizardOwner owner;
    Wizard wizard;
    QStringList overlayTexts;  // each overlay text shown, in order
};
