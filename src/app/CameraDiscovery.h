#pragma once
#include <QList>
#include <QSize>
#include <QString>

// One camera the capture can open: a V4L2 capture device, or the built-in
// test pattern. Desktop cameras have no back or front side.
struct DiscoveredCamera {
    // Sizes a format offers over a range (V4L2 stepwise or continuous sizes).
    struct SizeRange {
        QSize min;
        QSize max;
        QSize step;
    };

    QString uniqueId;  // device path, or kTestPatternId
    QString name;
    bool isTestPattern = false;
    QList<QSize> frameSizes;      // discrete sizes of all formats, in the device's order
    QList<SizeRange> sizeRanges;  // ranged sizes of all formats
    double maxZoomFactor = 0.0;

    bool offersSize(const QSize& size) const;
    bool offersWidth(int width) const;
};

// Finds the cameras of this machine.
class CameraDiscovery {
public:
    CameraDiscovery() = delete;

    static constexpr const char* kTestPatternId = "vardlo:test-pattern";
    // The picture is cropped and scaled for zoom; past this the picture of a
    // 1080p camera falls below 68 lines of the source.
    static constexpr double kDigitalZoomLimit = 16.0;

    // The V4L2 capture devices (by device number), then the test pattern.
    static QList<DiscoveredCamera> cameras();
    // The V4L2 capture devices among devDir's "video<N>" entries.
    static QList<DiscoveredCamera> v4l2Cameras(const QString& devDir = QStringLiteral("/dev"));
    // The built-in moving picture: any even size up to 4K.
    static DiscoveredCamera testPattern();
};
