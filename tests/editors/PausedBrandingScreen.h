#pragma once
// The camera screen recording a live stream with a branding image that shows on
// pause, its board editor placed by the editors' host. The pause goes through the
// camera screen's real controls to the real board and its store.
#include "EditorBesideTheRemote.h"
#include "app/LiveStreamAccount.h"
#include "editors/BrandingWidget.h"
#include "platform/frames/OverlaySource.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/ScoreboardElement.h"

#include <QLabel>

struct PausedBrandingScreen : EditorBesideTheRemote {
    static constexpr double kStoredOpacity = 0.85;
    static constexpr QRgb kPicture = 0xffff00ff;

    int brandingSlot = 1;  // the branding image that shows on pause
    int slot() const { return brandingSlot; }
    BrandSettings stored(SBStorage& store) const { return slot() == 2 ? store.brandingTwo() : store.brandingOne(); }
    ImageView& brandingView() const { return slot() == 2 ? board->brandTwoImageView() : board->brandOneImageView(); }

    // A stream account, live streaming on with saving to disk, the record button
    // recording both; the branding image's picture in the documents.
    void streamAndRecord(bool separateButtons = false) {
        ASSERT_NO_FATAL_FAILURE(launchStreaming(false, true, separateButtons));
        startRecordingNow();
        ASSERT_EQ(session->status, TQMovieWriterStatus::Recording);
        ASSERT_TRUE(brandingView().isHidden()) << "not drawn while recording";
        ASSERT_EQ(drawnOpacity(), 0.0);
    }

    // The branding image stored with "Show Branding" and "Show on Pause" as given,
    // its picture in the documents; a stream account, live streaming on; the screen
    // launched and its stream up.
    void launchStreaming(bool storedShown, bool saveToDisk, bool separateButtons, bool storedOnPause = true) {
        LiveStreamAccount account(QStringLiteral("Club"));
        account.type = static_cast<int64_t>(LiveStreamServiceType::Other);
        account.setStreamLink(QStringLiteral("rtmp://127.0.0.1/live/"));
        account.key = QStringLiteral("club");
        account.addToLiveStreamAccounts(defaults, secrets);
        defaults.setBool("ShowStopConfirmationKey", false);
        defaults.setInteger("SettingsLiveStreamSavingStateKey", 1);  // no question when the stream comes up
        setLive(true, saveToDisk, separateButtons);

        BrandSettings record;
        record.setIsShown(storedShown);
        record.setShowOnPause(storedOnPause);
        record.setOpacity(kStoredOpacity);
        slot() == 2 ? sb.setBrandingTwo(record) : sb.setBrandingOne(record);
        settings.setShowBrandingOnPause(storedOnPause ? slot() : 0);
        QImage picture(64, 64, QImage::Format_ARGB32);
        picture.fill(QColor(kPicture));
        ASSERT_TRUE(images.savePNGImageWithName(picture, slot() == 2 ? "BrandingTwoImage" : "BrandingImage"));

        launchWithBoard(SBStyle::Logoboard, &host);
        liveState(TQLiveStreamState::Streaming);
    }

    // "50" typed as the open branding editor's opacity, then its Done (the board editor's too).
    void newOpacityAndDone(BrandingWidget& branding) {
        auto* opacity = branding.findChild<QLineEdit*>(QStringLiteral("opacity"));
        opacity->selectAll();
        QTest::keyClicks(opacity, QStringLiteral("50"));
        QTest::keyClick(opacity, Qt::Key_Return);
        QTest::mouseClick(branding.findChild<QPushButton*>(QStringLiteral("done")), Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // The branding's picture in the overlay the board last rendered over the camera
    // picture: its opacity at the middle of its place, 0 where it is not drawn.
    double drawnOpacity() {
        QCoreApplication::processEvents();
        scheduler.advance(0.1);
        board->dynamicElement()->source()->waitForPending();
        const QImage& overlay = board->dynamicElement()->lastRendering();
        const BrandSettings record = stored(sb);
        const QPointF middle = record.frameForBrandingImage(overlay.size()).center();
        const QColor pixel = overlay.pixelColor(middle.toPoint()).toRgb();
        if (pixel.alpha() == 0) return 0;
        EXPECT_EQ(pixel.name().toStdString(), QColor(kPicture).name().toStdString()) << "the branding's picture";
        return pixel.alphaF();
    }

    // The board editor's row for the case's image: "Shown" or "Hidden".
    std::string rowSays(EditScoreboardWidget& editor) const {
        return editor.findChild<QLabel*>(QStringLiteral("brandingStatus%1").arg(slot()))->text().toStdString();
    }

    void pressRecord() {
        controller->toggleStartRecordingFromUI();
        scheduler.advance(0.5);
        QCoreApplication::processEvents();
    }

    // The board editor as the camera screen opens it, then the branding editor of the case's image.
    QPointer<BrandingWidget> openEditors() {
        controller->showEditScoreboardSettings();
        EditScoreboardWidget* editor = host.editor();
        if (!editor) return {};
        const auto which = slot() == 2 ? BoardSubEditor::BrandingTwo : BoardSubEditor::BrandingOne;
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("subEditor%1").arg(int(which))),
                          Qt::LeftButton);
        QCoreApplication::processEvents();
        return qobject_cast<BrandingWidget*>(host.subEditor());
    }
};
