#pragma once
#include "app/SettingsTypes.h"
#include "platform/UserDefaults.h"
#include "scoreboard/ScoreboardTypes.h"

#include <QRectF>
#include <QSize>
#include <QString>
#include <QVariantMap>

// One branding image laid over the video beside the board: where it goes on
// the canvas, how large, how transparent, and when it is shown. A value type:
// copies are independent and setters change only this object. Stored in user
// defaults as a JSON object holding the nine archive keys.
class BrandSettings {
public:
    BrandSettings() = default;

    const QString& frame() const { return m_frame; }  // rectangle text; only its size is used
    void setFrame(const QString& frame) { m_frame = frame; }
    const QString& margins() const { return m_margins; }  // edge-insets text, canvas pixels
    void setMargins(const QString& margins) { m_margins = margins; }
    ScoreboardLocation location() const { return m_location; }
    void setLocation(ScoreboardLocation location) { m_location = location; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity) { m_opacity = opacity; }
    double squareSize() const { return m_squareSize; }  // kept for the branding editor
    void setSquareSize(double squareSize) { m_squareSize = squareSize; }
    bool isShown() const { return m_isShown; }
    void setIsShown(bool isShown) { m_isShown = isShown; }
    bool showOnPause() const { return m_showOnPause; }
    void setShowOnPause(bool showOnPause) { m_showOnPause = showOnPause; }
    bool imageIsFullScreen() const { return m_imageIsFullScreen; }
    void setImageIsFullScreen(bool imageIsFullScreen) { m_imageIsFullScreen = imageIsFullScreen; }
    bool updatedNeeded() const { return m_updatedNeeded; }  // the board must reload its image view
    void setUpdatedNeeded(bool updatedNeeded) { m_updatedNeeded = updatedNeeded; }

    bool operator==(const BrandSettings&) const = default;

    // Where the image goes on a canvas of the given size.
    QRectF frameForBrandingImage(const QSize& canvas) const;
    // The same on the current video canvas.
    QRectF frameForBrandingImage() const;

    // Diagnostic lines, each ending in a line break.
    QString brandingString() const;

    // The nine archive keys.
    QVariantMap encode() const;
    // A key that is missing or holds the wrong type reads as nothing, 0 or NO;
    // a location outside 0 to 5 reads as top left.
    static BrandSettings decode(const QVariantMap& archive);

    static void setBranding(const BrandSettings& branding, const QString& key,
                            UserDefaults& defaults = UserDefaults::standardUserDefaults());
    // A new record when the key holds nothing or anything but a JSON object.
    static BrandSettings brandingForKey(const QString& key,
                                        UserDefaults& defaults = UserDefaults::standardUserDefaults());

    // The video canvas in pixels for a recording resolution and interface orientation.
    static QSize scoreboardCanvasSize(VideoResolutionType resolution, bool landscape);
    // The same from the current settings and window orientation.
    static QSize scoreboardCanvasSize();
    static QSize makeWidthBigger(const QSize& size);

private:
    QString m_frame = QStringLiteral("{{50, 50}, {200, 200}}");
    QString m_margins = QStringLiteral("{50, 50, 50, 50}");
    ScoreboardLocation m_location = ScoreboardLocation::TopLeft;
    double m_opacity = 0.85;
    double m_squareSize = 200.0;
    bool m_isShown = false;
    bool m_showOnPause = false;
    bool m_imageIsFullScreen = false;
    bool m_updatedNeeded = false;
};
