// Renders the permissions screen and the help pager offscreen. With
// VARDLO_SCREENSHOT_DIR set, the pictures are kept there to be looked at.
#include "app/HLButton.h"
#include "app/HelpView.h"
#include "app/HelpViewController.h"
#include "app/PermissionsService.h"
#include "app/PermissionsView.h"
#include "app/PermissionsViewController.h"
#include "app/TQAlert.h"
#include "support/RecordingAlertPresenter.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

class FixedPermissions final : public PermissionsService {
public:
    AuthorizationStatus photos = AuthorizationStatus::NotDetermined;
    AuthorizationStatus cameraAuthorizationStatus() override { return AuthorizationStatus::Authorized; }
    RecordPermission recordPermission() override { return RecordPermission::Granted; }
    AuthorizationStatus photoLibraryAuthorizationStatus() override { return photos; }
    void requestCameraAccess(std::function<void(bool)> c) override { c(true); }
    void requestRecordPermission(std::function<void(bool)> c) override { c(true); }
    void requestPhotoLibraryAuthorization(std::function<void(AuthorizationStatus)> c) override { c(photos); }
    QString photoLibraryLocation() const override { return QStringLiteral("/home/coach/Videos/Vardlo"); }
};

void keep(const QImage& image, const QString& name) {
    const QString dir = qEnvironmentVariable("VARDLO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) image.save(QDir(dir).filePath(name + ".png"));
}

// Distinct colours in a coarse sample: a blank or one-colour picture has few.
int colourVariety(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y) & 0xF0F0F0);
    return static_cast<int>(colours.size());
}

TEST(ScreensRenderTest, PermissionsScreenShowsMissingAndGrantedRows) {
    RecordingAlertPresenter alerts;
    TQAlert::setPresenter(&alerts);
    FixedPermissions service;
    PermissionsView view(service);
    view.resize(760, 600);
    view.show();
    QCoreApplication::processEvents();
    const QImage missing = view.grab().toImage();
    keep(missing, "permissions-missing");
    EXPECT_GT(colourVariety(missing), 40);
    EXPECT_FALSE(view.doneButton()->isEnabled());
    EXPECT_TRUE(view.photosButton()->isEnabled());
    EXPECT_EQ(view.cameraButton()->text(), "Allowed");

    service.photos = AuthorizationStatus::Authorized;
    view.photosButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.doneButton()->isEnabled());
    keep(view.grab().toImage(), "permissions-granted");
    TQAlert::setPresenter(nullptr);
}

TEST(ScreensRenderTest, HelpPagesAllDraw) {
    QWidget host;
    host.resize(1024, 680);
    auto* help = new HelpView(&host);
    help->setAnimationsEnabled(false);
    host.show();
    help->present();
    for (int page = 0; page < 6; ++page) {
        const QImage image = host.grab().toImage();
        keep(image, QStringLiteral("help-page%1").arg(page + 1));
        EXPECT_GT(colourVariety(image), 40) << page;
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(help, &right);
    }
    // Small windows still fit the page.
    host.resize(640, 480);
    QCoreApplication::processEvents();
    keep(host.grab().toImage(), "help-small");
}

}  // namespace
