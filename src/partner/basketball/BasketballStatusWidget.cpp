/*
 * Builds the basketball column's status block in two rows: the recording light, time, stream
 * statistics, charging flag, battery icon and percentage on top, and the four zoom presets and the
 * mute button below. registerWith() hands these widgets to UIEngine, which keeps them up to date
 * from then on. A click only forwards the pressed button to the controller, which passes it on to
 * the engine. Each widget's look is set here through style sheets.
 */
#include "partner/basketball/BasketballStatusWidget.h"

#include "app/BatteryView.h"
#include "main_screen/BlinkingImage.h"
#include "main_screen/RecordingTimeLabel.h"
#include "main_screen/UIEngine.h"
#include "partner/basketball/BasketballViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Shared by every text label here; the recording time gets its own larger monospaced style.
const char* const kTextStyle = "QLabel { background: transparent; color: white; font-size: 14px; }";
const char* const kSmallButtonStyle =
    "QPushButton { background: rgba(0,0,0,120); color: white; border: 1px solid #8a93a6; border-radius: 6px;"
    " font-size: 14px; font-weight: bold; padding: 2px 4px; min-height: 30px; }"
    "QPushButton:checked { color: #ffd60a; border-color: #ffd60a; }";
}  // namespace

BasketballStatusWidget::BasketballStatusWidget(BasketballViewController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("basketballStatus"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);

    auto* top = new QHBoxLayout();
    top->setSpacing(6);
    // The light and the time both run on the controller's scheduler, the same clock its stat
    // events use.
    m_light = new BlinkingImage(controller.scheduler(), this);
    m_light->setObjectName(QStringLiteral("recordingLight"));
    m_light->setFixedSize(16, 16);
    m_time = new RecordingTimeLabel(controller.scheduler(), this);
    m_time->setObjectName(QStringLiteral("recordingTime"));
    m_time->setStyleSheet(QStringLiteral("QLabel { background: transparent; color: white; font-size: 18px;"
                                         " font-weight: bold; font-family: 'DejaVu Sans Mono'; }"));
    m_stats = new QLabel(tr("Not Streaming"), this);
    m_stats->setObjectName(QStringLiteral("liveStreamStats"));
    m_stats->setStyleSheet(QString::fromLatin1(kTextStyle));
    // Plain text, so statistics text is never read as rich text.
    m_stats->setTextFormat(Qt::PlainText);
    m_battery = new BatteryView(this);
    m_battery->setObjectName(QStringLiteral("battery"));
    m_battery->setFixedSize(32, 16);
    m_batteryPct = new QLabel(this);
    m_batteryPct->setObjectName(QStringLiteral("batteryPct"));
    m_batteryPct->setStyleSheet(QString::fromLatin1(kTextStyle));
    m_charging = new QLabel(tr("charging"), this);
    m_charging->setObjectName(QStringLiteral("batteryCharging"));
    m_charging->setStyleSheet(QString::fromLatin1(kTextStyle));
    // Starts hidden; the block shows no charging label until it is shown.
    m_charging->hide();
    top->addWidget(m_light);
    top->addWidget(m_time);
    // Stretch 1 gives the statistics the spare width and pushes the battery widgets to the right
    // edge.
    top->addWidget(m_stats, 1);
    top->addWidget(m_charging);
    top->addWidget(m_battery);
    top->addWidget(m_batteryPct);
    rows->addLayout(top);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(6);
    // Fills every slot of m_zoom, naming the buttons zoom1 to zoom4 from i + 1.
    for (size_t i = 0; i < m_zoom.size(); ++i) {
        auto* zoom = new QPushButton(this);
        zoom->setObjectName(QStringLiteral("zoom%1").arg(i + 1));
        // No focus, so a tap does not take keyboard focus away from the screen.
        zoom->setFocusPolicy(Qt::NoFocus);
        zoom->setToolTip(tr("Zoom preset %1").arg(i + 1));
        zoom->setStyleSheet(QString::fromLatin1(kSmallButtonStyle));
        // The camera screen gives the buttons their titles and selection (checked); a click only asks.
        connect(zoom, &QPushButton::clicked, this, [this, zoom] { m_controller.toggleZoom(zoom); });
        buttons->addWidget(zoom);
        m_zoom[i] = zoom;
    }
    m_audio = new QPushButton(tr("Mute"), this);
    m_audio->setObjectName(QStringLiteral("audio"));
    m_audio->setFocusPolicy(Qt::NoFocus);
    m_audio->setToolTip(tr("Mute or unmute the sound"));
    m_audio->setStyleSheet(QString::fromLatin1(kSmallButtonStyle));
    // The button itself is passed so the engine knows which widget to update.
    connect(m_audio, &QPushButton::clicked, this, [this] { m_controller.toggleAudio(m_audio); });
    buttons->addWidget(m_audio);
    rows->addLayout(buttons);
}

void BasketballStatusWidget::registerWith(UIEngine& ui) {
    // The positional order must match StatusWidgets' fields; the empty braces leave the zoom array
    // for the copy below.
    UIEngine::StatusWidgets widgets{m_time, m_light, m_audio, {}, m_stats, m_batteryPct, m_battery, m_charging};
    // Copies all four zoom pointers; the registry's zoomButtons must hold at least four.
    std::copy(m_zoom.begin(), m_zoom.end(), widgets.zoomButtons.begin());
    ui.registerStatusWidgets(widgets);
}
