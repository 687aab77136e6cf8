/*
 * Drives the permissions screen controller against a scripted permission service and checks which
 * buttons are enabled, when requests go out, which alerts appear and when the delegate hears that
 * the screen is done. FakePermissions returns whatever states the test sets and stores each
 * request's callback, so the test can answer later, from any thread. drain then runs the queued
 * answers on the GUI thread. The fixture installs a recording alert presenter for TQAlert around
 * each test, and open() takes a controller through load, will-appear and did-appear. Two tests use
 * the real desktop service instead, one with plain lambdas and one with a library folder on disk.
 */
#include "app/DesktopPermissionsService.h"
#include "app/CustomPhotoAlbum.h"
#include "app/PermissionsViewController.h"
#include "app/PermissionsViewControllerDelegate.h"
#include "app/TQAlert.h"
#include "support/RecordingAlertPresenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using AS = AuthorizationStatus;
using RP = RecordPermission;

// States as set by the test; requests are held until the test answers them.
class FakePermissions final : public PermissionsService {
public:
    // The fields are public and are read on each status query. A test can change one after open()
    // to model a permission changed outside while the screen is up.
    AS camera = AS::NotDetermined;
    RP microphone = RP::Undetermined;
    AS photos = AS::NotDetermined;
    // Each request only appends its callback, and index 0 is the first request of that kind. A
    // stored callback can still be called after its controller is destroyed, which the threading
    // test relies on.
    std::vector<std::function<void(bool)>> cameraRequests, microphoneRequests;
    std::vector<std::function<void(AS)>> photoRequests;

    AS cameraAuthorizationStatus() override { return camera; }
    RP recordPermission() override { return microphone; }
    AS photoLibraryAuthorizationStatus() override { return photos; }
    // No request answers here; the answer comes only when the test invokes the stored callback.
    void requestCameraAccess(std::function<void(bool)> c) override { cameraRequests.push_back(std::move(c)); }
    void requestRecordPermission(std::function<void(bool)> c) override { microphoneRequests.push_back(std::move(c)); }
    void requestPhotoLibraryAuthorization(std::function<void(AS)> c) override { photoRequests.push_back(std::move(c)); }
    // The refusal alert for photos is expected to quote this path.
    QString photoLibraryLocation() const override { return QStringLiteral("/home/coach/Videos/Vardlo"); }
    // The sum over all three kinds is used to assert that no request of any kind went out.
    int requestCount() const {
        return static_cast<int>(cameraRequests.size() + microphoneRequests.size() + photoRequests.size());
    }
};

// Counts completions, so the tests can check for exactly one call per Done.
struct CountingDelegate final : PermissionsViewControllerDelegate {
    int calls = 0;
    void permissionsViewControllerIsComplete() override { ++calls; }
};

// Answers hop to the GUI thread's queue; this runs what is queued.
void drain() {
    QCoreApplication::processEvents();
    // A second pass runs anything that was queued while the first pass ran.
    QCoreApplication::processEvents();
}

class PermissionsTest : public ::testing::Test {
protected:
    // Set before any controller exists, so alerts raised during open() are recorded. It is cleared
    // in TearDown so that no later test reaches a presenter inside a destroyed fixture.
    void SetUp() override { TQAlert::setPresenter(&alerts); }
    void TearDown() override { TQAlert::setPresenter(nullptr); }

    // Returned as a unique_ptr so that a test can destroy the screen while answers are still
    // pending.
    std::unique_ptr<PermissionsViewController> open() {
        auto c = std::make_unique<PermissionsViewController>(service);
        c->setDelegate(&delegate);
        c->viewDidLoad();
        c->viewWillAppear();
        c->viewDidAppear();
        return c;
    }
    // The titles come back in the order the alerts were presented.
    QStringList alertTitles() const {
        QStringList titles;
        for (int i = 0; i < alerts.alertCount(); ++i) titles << alerts.alert(i).title;
        return titles;
    }

    FakePermissions service;
    CountingDelegate delegate;
    RecordingAlertPresenter alerts;
};

// Each row gives the states at load and the expected result. A button stays enabled unless its
// permission is fully granted, so Limited photos and Restricted camera keep their buttons. Done is
// enabled only when all three are granted. For example, Authorized/Denied/NotDetermined gives
// camera off, record and photos on, Done off, and no prompts, because the camera was already
// decided.
TEST_F(PermissionsTest, StatesAtLoadDecideTheButtonsDoneAndTheFirstRunPrompts) {
    const struct {
        AS camera;
        RP microphone;
        AS photos;
        bool cameraButton, recordButton, photosButton, done, allUndetermined;
    } cases[] = {
        {AS::Authorized, RP::Granted, AS::Authorized, false, false, false, true, false},
        {AS::NotDetermined, RP::Undetermined, AS::NotDetermined, true, true, true, false, true},
        {AS::Authorized, RP::Denied, AS::NotDetermined, false, true, true, false, false},
        {AS::Authorized, RP::Granted, AS::Limited, false, false, true, false, false},
        {AS::Restricted, RP::Granted, AS::Authorized, true, false, false, false, false},
        {AS::Denied, RP::Undetermined, AS::Denied, true, true, true, false, false},
        {AS::NotDetermined, RP::Undetermined, AS::Authorized, true, true, false, false, false},
    };
    for (const auto& c : cases) {
        // Resetting the service drops the previous row's stored callbacks, so requestCount counts
        // only this row's requests.
        service = FakePermissions{};
        service.camera = c.camera;
        service.microphone = c.microphone;
        service.photos = c.photos;
        auto screen = open();
        // Prints the three states as integers so that a failing row can be told apart.
        SCOPED_TRACE(::testing::Message() << int(c.camera) << "/" << int(c.microphone) << "/" << int(c.photos));
        EXPECT_EQ(screen->cameraButtonEnabled(), c.cameraButton);
        EXPECT_EQ(screen->recordButtonEnabled(), c.recordButton);
        EXPECT_EQ(screen->photosButtonEnabled(), c.photosButton);
        EXPECT_EQ(screen->doneButtonEnabled(), c.done);
        EXPECT_EQ(screen->allUndetermined(), c.allUndetermined);
        // Only a first run asks on its own, and then for all three.
        EXPECT_EQ(service.requestCount(), c.allUndetermined ? 3 : 0);
    }
    // No row raises an alert, not even the denied ones: refusals are explained only when a button
    // is tapped.
    EXPECT_EQ(alerts.alertCount(), 0);
}

// On a first run, all three prompts go out at load. Granting all of them enables Done without any
// button being tapped.
TEST_F(PermissionsTest, GrantingTheFirstRunPromptsEnablesDoneWithoutATap) {
    auto screen = open();
    ASSERT_EQ(service.requestCount(), 3);
    service.cameraRequests[0](true);
    service.microphoneRequests[0](true);
    EXPECT_TRUE(screen->cameraButtonEnabled()) << "answers are handled on the GUI queue, not inside the callback";
    drain();
    EXPECT_FALSE(screen->cameraButtonEnabled());
    EXPECT_FALSE(screen->recordButtonEnabled());
    // Done stays off while the photo request is still unanswered.
    EXPECT_FALSE(screen->doneButtonEnabled());
    service.photoRequests[0](AS::Authorized);
    drain();
    EXPECT_FALSE(screen->photosButtonEnabled());
    EXPECT_TRUE(screen->doneButtonEnabled());
    EXPECT_EQ(alerts.alertCount(), 0);
}

// The other two permissions stay granted, so only the button under test decides the outcome. A
// refused state gives an OK-only alert and sends no request. After the state is made undetermined,
// the same tap sends exactly one request and adds no alert. Limited photos counts as refused here.
TEST_F(PermissionsTest, EachButtonAsksExplainsOrDoesNothingByItsState) {
    service.camera = AS::Authorized;
    service.microphone = RP::Granted;
    service.photos = AS::Authorized;
    const struct {
        const char* name;
        std::function<void()> refuse, undetermine;
        std::function<void(PermissionsViewController&)> tap;
        std::function<int()> requests;
        QString alert;
    } buttons[] = {
        {"camera", [&] { service.camera = AS::Denied; }, [&] { service.camera = AS::NotDetermined; },
         [](PermissionsViewController& c) { c.cameraPermissionsAction(); },
         [&] { return int(service.cameraRequests.size()); }, "Camera Access Required"},
        {"microphone", [&] { service.microphone = RP::Denied; }, [&] { service.microphone = RP::Undetermined; },
         [](PermissionsViewController& c) { c.recordPermissionsAction(); },
         [&] { return int(service.microphoneRequests.size()); }, "Microphone Access Required"},
        {"photos", [&] { service.photos = AS::Limited; }, [&] { service.photos = AS::NotDetermined; },
         [](PermissionsViewController& c) { c.photosPermissionsAction(); },
         [&] { return int(service.photoRequests.size()); }, "Photo Library Access Required"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        // Cleared for each button, because the checks read alert index 0 and an exact count.
        alerts.clear();
        b.refuse();
        auto screen = open();
        b.tap(*screen);  // refused: explained, not asked
        EXPECT_EQ(b.requests(), 0);
        EXPECT_EQ(alertTitles(), QStringList{b.alert});
        ASSERT_EQ(alerts.buttonTitles(0), QStringList{"OK"});
        EXPECT_FALSE(alerts.alert(0).message.contains("Settings App")) << "the desktop has no settings app";
        b.undetermine();
        b.tap(*screen);  // not asked yet: asked
        EXPECT_EQ(b.requests(), 1);
        EXPECT_EQ(alerts.alertCount(), 1);
        // Done stays off because the request just sent has not been answered.
        EXPECT_FALSE(screen->doneButtonEnabled());
    }
}

TEST_F(PermissionsTest, ARefusedRequestExplainsAndKeepsTheButton) {
    service.camera = AS::Authorized;
    service.microphone = RP::Granted;
    auto screen = open();
    screen->photosPermissionsAction();
    ASSERT_EQ(service.photoRequests.size(), 1u);
    // The refusal arrives as a request answer, so its alert appears only after drain.
    service.photoRequests[0](AS::Denied);
    drain();
    EXPECT_EQ(alertTitles(), QStringList{"Photo Library Access Required"});
    EXPECT_TRUE(alerts.alert(0).message.contains("/home/coach/Videos/Vardlo"));
    EXPECT_TRUE(screen->photosButtonEnabled());
    EXPECT_FALSE(screen->doneButtonEnabled());
    // Done is disabled, so continueAction must not reach the delegate.
    screen->continueAction();
    EXPECT_EQ(delegate.calls, 0);
}

// Fixed outside Vardlo while the screen was open (folder permissions
// changed): a tap takes the grant, so Done can be reached.
TEST_F(PermissionsTest, APermissionGrantedSinceLoadIsTakenOnTap) {
    service.camera = AS::Authorized;
    service.microphone = RP::Granted;
    service.photos = AS::Denied;
    auto screen = open();
    EXPECT_FALSE(screen->doneButtonEnabled());
    service.photos = AS::Authorized;
    // The tap reads the status again first. Finding Authorized, it sends no request and shows no
    // alert, and it updates the buttons at once, without drain.
    screen->photosPermissionsAction();
    EXPECT_EQ(service.requestCount(), 0);
    EXPECT_EQ(alerts.alertCount(), 0);
    EXPECT_FALSE(screen->photosButtonEnabled());
    EXPECT_TRUE(screen->doneButtonEnabled());
}

// continueAction does nothing while Done is disabled, and a repeated call after success is
// ignored.
TEST_F(PermissionsTest, DoneTellsTheDelegateOnceAndOnlyWhenEnabled) {
    service.camera = AS::Authorized;
    service.microphone = RP::Granted;
    service.photos = AS::Denied;
    auto screen = open();
    screen->continueAction();
    EXPECT_EQ(delegate.calls, 0);
    service.photos = AS::Authorized;
    // This grants photos synchronously, as in the previous test.
    screen->photosPermissionsAction();
    ASSERT_TRUE(screen->doneButtonEnabled());
    screen->continueAction();
    screen->continueAction();  // a double click
    EXPECT_EQ(delegate.calls, 1);
}

// Two photo requests are pending. The first is answered from a plain std::thread, and the second
// after the screen is destroyed, which must show nothing.
TEST_F(PermissionsTest, AnswersFromOtherThreadsAreHandledOnTheGuiThreadAndNotAfterTheScreenIsGone) {
    service.camera = AS::Authorized;
    service.microphone = RP::Granted;
    auto screen = open();
    screen->photosPermissionsAction();
    screen->photosPermissionsAction();
    ASSERT_EQ(service.photoRequests.size(), 2u);
    // join makes sure the answer has been handed over before drain runs the queue.
    std::thread([&] { service.photoRequests[0](AS::Denied); }).join();
    drain();
    ASSERT_EQ(alerts.alertCount(), 1);
    // The presenter records the thread of each call; the alert must be shown on the test's own
    // thread.
    EXPECT_EQ(alerts.callThreads().at(0), QThread::currentThread());
    // The controller is gone while photoRequests[1] still holds its callback.
    screen.reset();
    service.photoRequests[1](AS::Denied);
    drain();
    EXPECT_EQ(alerts.alertCount(), 1);
}

// The service is built from camera, microphone and library checks plus a location function. A
// failing check reads as undetermined on a status query. A request, by contrast, runs the check
// again and answers at once: Denied or false when it fails, Authorized once library is true.
TEST(DesktopPermissionsServiceTest, MissingMeansAskAgainAndAskingChecksAgain) {
    bool camera = true, microphone = false, library = false;
    DesktopPermissionsService service({[&] { return camera; }, [&] { return microphone; }, [&] { return library; },
                                       [] { return QStringLiteral("/srv/videos"); }});
    EXPECT_EQ(service.cameraAuthorizationStatus(), AS::Authorized);
    EXPECT_EQ(service.recordPermission(), RP::Undetermined);
    EXPECT_EQ(service.photoLibraryAuthorizationStatus(), AS::NotDetermined);
    std::optional<AS> answer;
    service.requestPhotoLibraryAuthorization([&](AS s) { answer = s; });
    // The answer is set before requestPhotoLibraryAuthorization returns, so this service calls
    // back synchronously.
    EXPECT_EQ(answer, AS::Denied);
    library = true;
    service.requestPhotoLibraryAuthorization([&](AS s) { answer = s; });
    EXPECT_EQ(answer, AS::Authorized);
    std::optional<bool> mic;
    service.requestRecordPermission([&](bool g) { mic = g; });
    EXPECT_EQ(mic, false);
    EXPECT_EQ(service.photoLibraryLocation(), "/srv/videos");
}

// The real library check: a folder that cannot be made, then can.
TEST_F(PermissionsTest, ALibraryFolderThatCannotBeMadeIsExplainedAndTakenOnceFixed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A regular file takes the name of the library's parent folder, so the library folder cannot
    // be created under it.
    const QString blocker = dir.filePath("Videos");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));  // a file where the folder's parent should be
    file.close();
    const QString library = QDir(blocker).filePath("Vardlo");
    // The library check is CustomPhotoAlbum::photoLibraryAccessIsGranted on that path. The test
    // later expects the folder to exist once the check passes.
    DesktopPermissionsService desktop({[] { return true; }, [] { return true; },
                                       [&] { return CustomPhotoAlbum::photoLibraryAccessIsGranted(library); },
                                       [&] { return library; }});
    // Built by hand because open() uses the fake service; the lifecycle calls follow the same
    // order.
    PermissionsViewController screen(desktop);
    screen.setDelegate(&delegate);
    screen.viewDidLoad();
    screen.viewWillAppear();
    screen.viewDidAppear();
    // At load the check fails, which reads as NotDetermined, so the photos button is enabled.
    EXPECT_TRUE(screen.photosButtonEnabled());
    screen.photosPermissionsAction();
    drain();
    ASSERT_EQ(alerts.alertCount(), 1);
    EXPECT_TRUE(alerts.alert(0).message.contains(library));
    EXPECT_FALSE(screen.doneButtonEnabled());

    // With the blocker removed, the next tap checks again and succeeds. It raises no second alert,
    // and Done then reaches the delegate once.
    ASSERT_TRUE(QFile::remove(blocker));
    screen.photosPermissionsAction();
    drain();
    EXPECT_EQ(alerts.alertCount(), 1);
    EXPECT_TRUE(QDir(library).exists());
    EXPECT_TRUE(screen.doneButtonEnabled());
    screen.continueAction();
    EXPECT_EQ(delegate.calls, 1);
}

}  // namespace
