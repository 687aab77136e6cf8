#pragma once
#include <QString>

// Whether the preview converts its pictures on a GPU (a shader, see
// YuvGlRenderer) or on the CPU (FrameScaler on the processing thread). A
// software GL renderer such as Mesa's llvmpipe is no GPU here: it would only
// move the CPU's work onto the GUI thread, and make it dearer.
struct PreviewGpu {
    bool usable = false;
    QString renderer;  // the GL renderer's name; empty when no context could be made
    QString reason;    // why the preview takes its path, for logs and the bench

    static bool isSoftwareRenderer(const QString& renderer);
    // GUI thread: makes a throwaway GL context and asks it.
    static PreviewGpu probe();
    // GUI thread: probe() once per process (the machine does not change while it runs).
    static const PreviewGpu& forThisMachine();
};
