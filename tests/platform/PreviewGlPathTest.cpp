// The preview's shader path against its CPU path: both draw the same frames,
// and the pictures must agree. Runs on whatever OpenGL the machine has; on a
// machine without a display an Xvfb server is started for it, where Mesa
// renders in software (llvmpipe), which is what CI has.
#include "FrameTestSupport.h"
#include "platform/frames/FramePreviewWidget.h"
#include "platform/frames/FrameScaler.h"
#include "platform/frames/PreviewGpu.h"
#include "platform/frames/YuvGlRenderer.h"
#include "support/HelperProcess.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kExposeWaitMs = 30000;  // only an upper bound: a slow or crowded machine takes longer, never fails

// An X display for the process: the one given, or a private Xvfb. Must be made
// before the first GL context of the process (Qt keeps its X connection).
class XDisplay {
public:
    XDisplay() {
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) return;
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty()) {
            m_problem = "no DISPLAY and no Xvfb (scripts/setup installs xvfb)";
            return;
        }
        m_server = std::make_unique<QProcess>();
        helper_process::endsWithThisProcess(*m_server);
        // -displayfd 1: the server picks a free display and says which on stdout.
        m_server->start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
        if (!m_server->waitForStarted(5000) || !m_server->waitForReadyRead(10000)) {
            m_problem = "Xvfb did not start: " + m_server->readAllStandardError();
            return;
        }
        const QByteArray number = m_server->readLine().trimmed();
        qputenv("DISPLAY", ":" + number);
    }
    ~XDisplay() {
        if (!m_server) return;
        m_server->terminate();
        m_server->waitForFinished(5000);
    }
    QString problem() const { return m_problem; }

private:
    std::unique_ptr<QProcess> m_server;
    QString m_problem;
};

// A current GL context with an offscreen surface, or why there is none.
struct GlContext {
    QOffscreenSurface surface;
    QOpenGLContext context;
    QString problem;

    GlContext() {
        if (!context.create()) {
            problem = "no OpenGL context can be made on this display";
            return;
        }
        surface.setFormat(context.format());
        surface.create();
        if (!context.makeCurrent(&surface)) problem = "the OpenGL context cannot be made current";
    }
    ~GlContext() { context.doneCurrent(); }
};

// Smooth colours (a camera's picture, not test-card edges): the two paths
// place chroma samples a little differently, which only shows on hard edges.
VideoFramePtr gradientFrame(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient across(0, 0, size.width(), 0);
    across.setColorAt(0, QColor(200, 40, 40));
    across.setColorAt(0.5, QColor(40, 180, 60));
    across.setColorAt(1, QColor(30, 60, 220));
    painter.fillRect(picture.rect(), across);
    QLinearGradient down(0, 0, 0, size.height());
    down.setColorAt(0, QColor(255, 255, 255, 0));
    down.setColorAt(1, QColor(0, 0, 0, 160));
    painter.fillRect(picture.rect(), down);
    painter.end();
    auto frame = std::make_shared<VideoFrame>(size.width(), size.height());
    frame->fromImage(picture);
    return frame;
}

struct Difference {
    int largest = 0;
    double mean = 0;
};

Difference compare(const QImage& a, const QImage& b) {
    Difference d;
    int64_t sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int channel : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                d.largest = std::max(d.largest, std::abs(channel));
                sum += std::abs(channel);
            }
        }
    }
    d.mean = double(sum) / (3.0 * a.width() * a.height());
    return d;
}

class PreviewGlPath : public ::testing::Test {
protected:
    // The server stays up until the process ends: Qt keeps its connection until then.
    static void SetUpTestSuite() {
        if (!display) display = std::make_unique<XDisplay>();
    }
    void SetUp() override {
        if (!display->problem().isEmpty()) GTEST_SKIP() << qPrintable(display->problem());
        gl = std::make_unique<GlContext>();
        if (!gl->problem.isEmpty()) GTEST_SKIP() << qPrintable(gl->problem);
    }
    static std::unique_ptr<XDisplay> display;
    std::unique_ptr<GlContext> gl;
};
std::unique_ptr<XDisplay> PreviewGlPath::display;

}  // namespace

TEST(PreviewGpu, SoftwareRenderersAreNoGpu) {
    struct Case {
        const char* name;
        const char* renderer;
        bool software;
    };
    const Case cases[] = {
        {"Mesa llvmpipe", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"Mesa softpipe", "softpipe", true},
        {"a named software rasteriser", "Software Rasterizer", true},
        {"Intel", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"NVIDIA", "NVIDIA GeForce GTX 1660/PCIe/SSE2", false},
    };
    for (const Case& c : cases) EXPECT_EQ(PreviewGpu::isSoftwareRenderer(c.renderer), c.software) << c.name;
}

// The shader's picture, at the size the CPU path would convert to, matches it.
TEST_F(PreviewGlPath, ShaderPictureMatchesTheCpuConversion) {
    struct Case {
        const char* name;
        QSize frame;
        QSize shown;
    };
    const Case cases[] = {
        {"same size", {320, 180}, {320, 180}},
        {"shrunk as in a 720p window", {640, 360}, {426, 240}},
        {"enlarged", {320, 180}, {480, 270}},
    };
    YuvGlRenderer renderer;
    ASSERT_TRUE(renderer.initialize());
    for (const Case& c : cases) {
        const VideoFramePtr frame = gradientFrame(c.frame);
        QOpenGLFramebufferObject target(c.shown);
        ASSERT_TRUE(target.bind()) << c.name;
        renderer.upload(*frame);
        renderer.draw(QRect(QPoint(0, 0), c.shown), c.shown);
        const QImage shader = target.toImage().convertToFormat(QImage::Format_RGB32);
        target.release();
        FrameScaler scaler;
        const QImage cpu = scaler.toImage(*frame, c.shown);
        ASSERT_EQ(shader.size(), cpu.size()) << c.name;
        const Difference d = compare(shader, cpu);
        EXPECT_LE(d.largest, 8) << c.name;
        EXPECT_LE(d.mean, 1.5) << c.name;
    }
}

// The widget on the shader path shows what the CPU path shows, letterboxed the same.
TEST_F(PreviewGlPath, WidgetShowsWhatTheCpuPathShows) {
    if (QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "QOpenGLWidget needs a windowing platform; the xcb run of this test (under Xvfb) covers it";
    const VideoFramePtr frame = gradientFrame({640, 360});
    QImage shots[2];
    int slot = 0;
    for (auto path : {FramePreviewWidget::RenderPath::Cpu, FramePreviewWidget::RenderPath::Gpu}) {
        FramePreviewWidget widget(path);
        widget.resize(400, 300);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, kExposeWaitMs));
        widget.showFrame(frame);
        QCoreApplication::processEvents();
        shots[slot++] = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    ASSERT_EQ(shots[0].size(), shots[1].size());
    const Difference d = compare(shots[0], shots[1]);
    EXPECT_LE(d.largest, 8);
    EXPECT_LE(d.mean, 1.5);
}

// The preview moved to another window and back (the camera screen takes its
// preview out of its window before it goes) loses its GL context each time:
// the shader path's textures are freed while that context is still there, not
// later without it, and the preview paints the same picture in its next context.
TEST_F(PreviewGlPath, MovingToAnotherWindowFreesTheOldContextAndPaintsTheSamePicture) {
    if (QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "QOpenGLWidget needs a windowing platform; the xcb run of this test (under Xvfb) covers it";
    const VideoFramePtr frame = gradientFrame({640, 360});
    QWidget otherWindow;  // declared first: the preview goes before it
    otherWindow.resize(400, 300);
    auto preview = std::make_unique<FramePreviewWidget>(FramePreviewWidget::RenderPath::Gpu);
    preview->resize(400, 300);
    preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get(), kExposeWaitMs));
    preview->showFrame(frame);
    QCoreApplication::processEvents();
    const QImage first = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);

    auto* picture = preview->findChild<QOpenGLWidget*>();
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->context(), nullptr);
    // Listens after the preview's own handler: the textures left in the context as it goes.
    int texturesLeft = -1;
    QObject::connect(
        picture->context(), &QOpenGLContext::aboutToBeDestroyed, picture,
        [&] {
            picture->makeCurrent();
            QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
            texturesLeft = 0;
            for (GLuint name = 1; name <= 256; ++name) texturesLeft += gl->glIsTexture(name) ? 1 : 0;
            picture->doneCurrent();
        },
        Qt::DirectConnection);

    preview->setParent(&otherWindow);
    otherWindow.show();
    preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&otherWindow, kExposeWaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(texturesLeft, 0) << "textures of the preview left to the destroyed context";
    const QImage moved = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);

    preview->setParent(nullptr);
    preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get(), kExposeWaitMs));
    QCoreApplication::processEvents();
    const QImage back = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);

    for (const QImage* shot : {&moved, &back}) {
        ASSERT_EQ(shot->size(), first.size());
        EXPECT_LE(compare(*shot, first).largest, 1) << (shot == &moved ? "in the other window" : "back on its own");
    }
    // As the camera screen lets it go: out of its window first.
    preview->setParent(&otherWindow);
    preview->setParent(nullptr);
    preview.reset();
}
