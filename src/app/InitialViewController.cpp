/*
 * Shows a startup screen with a dark gradient and a logo and, once it has first appeared, decides
 * where the app goes next. showEvent defers viewDidAppear to the event loop a single time.
 * viewDidAppear asks the missingPermissions service and either opens the main screen or passes the
 * missing list on to the permissions step. That step acts at most once and prefers
 * presentPermissions over an alert. paintEvent draws the packaged logo scaled into half the
 * widget, or a text word mark when the image is absent.
 */
#include "app/InitialViewController.h"

#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

InitialViewController::InitialViewController(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName("InitialViewController");
    setMinimumSize(480, 320);
}

void InitialViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event each time the widget is shown again; the flag keeps the permission
    // check to the first one.
    if (m_appeared) return;
    m_appeared = true;
    // After the first paint, like a screen that has appeared.
    QTimer::singleShot(0, this, [this] { viewDidAppear(); });
}

void InitialViewController::viewDidAppear() {
    // An unset missingPermissions service counts as nothing missing, so the main screen opens.
    const QStringList missing = m_services.missingPermissions ? m_services.missingPermissions() : QStringList{};
    if (missing.isEmpty()) {
        if (m_services.openMainViewController) m_services.openMainViewController();
    } else {
        openPrivacySettingsPermissionsViewController(missing);
    }
}

void InitialViewController::openPrivacySettingsPermissionsViewController(const QStringList& missing) {
    // Guards against presenting the permissions screen or alert twice if viewDidAppear is called
    // again.
    if (m_permissionsShown) return;
    m_permissionsShown = true;
    if (m_services.presentPermissions) {
        m_services.presentPermissions();
        return;
    }
    if (m_services.showAlert)
        m_services.showAlert(tr("Vardlo Cannot Start"),
                             tr("Vardlo needs access to: %1.\n\nCheck that the media library folder can be written, "
                                "then start Vardlo again.").arg(missing.join(", ")));
}

void InitialViewController::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, height());
    bg.setColorAt(0, QColor(18, 24, 38));
    bg.setColorAt(1, QColor(6, 8, 14));
    p.fillRect(rect(), bg);
    const QImage logo(":/images/VardloLogo.png");
    if (!logo.isNull()) {
        // Example: a 1000x800 logo in an 800x600 widget is fitted into 400x300 keeping its aspect
        // ratio, giving 375x300, drawn at (212,150) so it is centred.
        const QSize size = logo.size().scaled(width() / 2, height() / 2, Qt::KeepAspectRatio);
        p.drawImage(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), logo);
        return;
    }
    // Word mark when no logo image is packaged.
    QFont font("Liberation Sans", std::max(24, height() / 8), QFont::Black);
    font.setLetterSpacing(QFont::PercentageSpacing, 110);
    p.setFont(font);
    p.setPen(QColor(245, 245, 245));
    p.drawText(rect().adjusted(0, 0, 0, -height() / 10), Qt::AlignCenter, QStringLiteral("VARDLO"));
    QFont tag("Liberation Sans", std::max(10, height() / 36));
    p.setFont(tag);
    p.setPen(QColor(255, 176, 32));
    p.drawText(rect().adjusted(0, height() / 6, 0, 0), Qt::AlignCenter, tr("Film the game. Keep the score."));
}
