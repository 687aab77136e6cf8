#pragma once
#include "main_screen/MainScreenFakes.h"

#include "app/ImageStore.h"
#include "capture/CameraPreviewView.h"
#include "editors/EditorsHost.h"
#include "main_screen/CameraScreenView.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardServices.h"
#include "scoreboard/ScoreboardTestSupport.h"

#include <QImage>
#include <QPainter>

// The camera screen over a real board of the panel's kind, with the host placing
// the panel, at a window size and a board location.
struct ScreenWithPanel : ScreenFixture {
    ImageStore images{QDir(dir.path()).filePath("Documents")};
    CaptureChain chain;
    std::unique_ptr<ScoreboardBase> board;
    EditorsHost host{EditorsHost::Dependencies{sb, settings, center, images, scheduler, [this] { return board.get(); }}};
    std::unique_ptr<CameraScreenView> view;

    ~ScreenWithPanel() override {
        view.reset();
        if (session) session->board = nullptr;
        controller.reset();
    }

    // The board finds itself on the picture as the capture's preview does: the
    // preview fills the screen's picture host.
    QSizeF pictureSize() const { return view ? QSizeF(view->pictureHost()->size()) : QSizeF(); }

    // `caption`: the capture's preview in the picture host, saying it (as for the test
    // pattern or a camera that failed); empty: no preview.
    void open(SBStyle style, BoardPanel panel, ScoreboardLocation location, QSize size, const QString& caption = {}) {
        sb.setStyle(style);
        sb.setScoreboardLocation(location);
        sb.setShowGameClockControls(true);
        sb.setShowShotClockControls(true);
        settings.setScoreboardIsVisible(true);
        defaults.setBool("SettingsShowZoomIndicatorKey", true);
        board = ScoreboardFactory::createBoard(
            style, chain.passThrough,
            ScoreboardServices{sb, settings, center, scheduler, images, [] { return 3; }, [this] { return pictureSize(); },
                               [this] {
                                   const QSizeF s = pictureSize();
                                   return s.width() >= s.height() ? int64_t(3) : int64_t(1);
                               }});
        MainViewController::Services s = services();
        s.boardControls = &host;
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
        controller->viewDidLoad();
        scheduler.advance(0);
        session->board = board.get();
        view = std::make_unique<CameraScreenView>(*controller, ui, scheduler);
        if (!caption.isEmpty()) {
            auto* preview = new CameraPreviewView;
            preview->setCaption(caption);
            preview->putInto(view->pictureHost());
        }
        host.setCameraScreen(view.get());
        view->resize(size.isEmpty() ? view->minimumSize() : size);
        view->splash()->hide();
        controller->splashRemoved();
        host.placePanel(panel);
        view->resize(view->size() + QSize(1, 0));  // settle the panel's first layout
        view->resize(view->size() - QSize(1, 0));
    }

    QRect in(QWidget* w) const { return QRect(w->mapTo(view.get(), QPoint(0, 0)), w->size()); }

    // Each piece shown over the picture, in the screen's coordinates: the bars, the
    // panel and the preview's caption.
    std::vector<std::pair<std::string, QRect>> pieces() const {
        std::vector<std::pair<std::string, QRect>> shown;
        const auto add = [&](QWidget* w, const char* name) {
            if (w && w->isVisibleTo(view.get())) shown.emplace_back(name, in(w));
        };
        add(view->topBar(), "top bar");
        add(view->sideBar(), "side bar");
        add(view->cameraZoomView(), "zoom column");
        add(view->controlsContainerView(), "panel");
        const auto* preview = view->pictureHost()->findChild<CameraPreviewView*>();
        if (preview && preview->captionVisible()) {
            const QRect caption = preview->captionGeometry();
            shown.emplace_back("camera status", QRect(preview->mapTo(view.get(), caption.topLeft()), caption.size()));
        }
        return shown;
    }

    // Kept for a look when VARDLO_RENDER_DIR is set: the board (drawn into the
    // video, not here) outlined in red on its picture.
    void grab(const QString& name) const {
        const QString dir = qEnvironmentVariable("VARDLO_RENDER_DIR");
        if (dir.isEmpty()) return;
        QImage image = view->grab().toImage();
        QPainter p(&image);
        p.fillRect(in(view->pictureHost()), QColor(40, 70, 40));
        view->render(&p);
        p.setPen(QPen(Qt::red, 3));
        p.drawRect(controller->boardArea());
        p.end();
        image.save(QDir(dir).filePath(name + ".png"));
    }
};

