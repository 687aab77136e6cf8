/*
 * Decides once per process whether the preview converts on a GPU. probe makes a throwaway context
 * on an offscreen surface and reads GL_RENDERER. It rejects a missing context, an unusable
 * context, a software renderer and a platform without GL windows, and fills reason in each case.
 */
#include "platform/frames/PreviewGpu.h"

#include "platform/Log.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

bool PreviewGpu::isSoftwareRenderer(const QString& renderer) {
    // This is a case-insensitive substring match, so a renderer string containing llvmpipe
    // anywhere counts as software.
    for (const char* name : {"llvmpipe", "softpipe", "software", "swrast"})
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive)) return true;
    return false;
}

PreviewGpu PreviewGpu::probe() {
    PreviewGpu gpu;
    QOpenGLContext context;
    if (!context.create()) {
        gpu.reason = QStringLiteral("no OpenGL context on this display: the CPU converts the preview");
        return gpu;
    }
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface)) {
        gpu.reason = QStringLiteral("the OpenGL context cannot be used: the CPU converts the preview");
        return gpu;
    }
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    gpu.renderer = QString::fromLatin1(name ? name : "");
    context.doneCurrent();
    // An empty name, which comes from a null GL_RENDERER string, is treated like a software
    // renderer.
    if (gpu.renderer.isEmpty() || isSoftwareRenderer(gpu.renderer)) {
        gpu.reason = QString("OpenGL renders in software (%1): the CPU converts the preview").arg(gpu.renderer);
        return gpu;
    }
    // QOpenGLWidget needs a windowing platform even where GL itself works.
    if (const QString platform = QGuiApplication::platformName(); platform == "offscreen" || platform == "minimal") {
        gpu.reason = QString("the %1 platform has no GL windows (%2): the CPU converts the preview")
                         .arg(platform, gpu.renderer);
        return gpu;
    }
    gpu.usable = true;
    gpu.reason = QString("GPU (%1) converts the preview in a shader").arg(gpu.renderer);
    return gpu;
}

const PreviewGpu& PreviewGpu::forThisMachine() {
    // A function-local static is initialised once and thread-safely, so the probe and its log line
    // happen on the first call only.
    static const PreviewGpu gpu = [] {
        PreviewGpu probed = probe();
        Log::info("vardlo.frames", "preview: " + probed.reason);
        return probed;
    }();
    return gpu;
}
