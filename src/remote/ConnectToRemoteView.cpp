/*
 * Builds the device-list window on top of a ConnectToRemoteViewController and keeps the two in
 * step. The controller's changed signal rebuilds the rows, and row clicks and Cancel are sent back
 * to the controller. The window closes on dismissRequested or when the controller is destroyed,
 * and it deletes itself on close. The controller is held through a QPointer, so every forward
 * checks that it still exists.
 */
#include "remote/ConnectToRemoteView.h"

#include "remote/ConnectToRemoteViewController.h"

#include "platform/EscapeButton.h"

#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ConnectToRemoteView::ConnectToRemoteView(ConnectToRemoteViewController& controller, QWidget* parent)
    : QWidget(parent, Qt::Dialog),
      m_controller(&controller),
      m_mainView(new QWidget(this)),
      m_tableView(new QListWidget(m_mainView)),
      m_cancelButton(new QPushButton(ConnectToRemoteViewController::cancelTitle(), m_mainView)) {
    // Every close path, including the one triggered by dismissRequested, frees the view.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ConnectToRemoteViewController::title());
    setObjectName(QStringLiteral("ConnectToRemoteView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_mainView);
    auto* layout = new QVBoxLayout(m_mainView);
    auto* title = new QLabel(ConnectToRemoteViewController::title(), m_mainView);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    layout->addWidget(m_tableView, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    resize(360, 320);

    // Clicks and activation (Enter or double-click) both choose the row. The controller ignores
    // out-of-range rows and any choice made after dismissal.
    connect(m_tableView, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (m_controller) m_controller->selectRow(m_tableView->row(item));
    });
    connect(m_tableView, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (m_controller) m_controller->selectRow(m_tableView->row(item));
    });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (m_controller) m_controller->cancelAction();
    });
    EscapeButton::attach(*this, *m_cancelButton);
    connect(&controller, &ConnectToRemoteViewController::changed, this, &ConnectToRemoteView::reload);
    connect(&controller, &ConnectToRemoteViewController::dismissRequested, this, &QWidget::close);
    // If the controller is destroyed before it dismisses, the window still closes. closeEvent then
    // finds the QPointer null and cancels nothing.
    connect(&controller, &QObject::destroyed, this, &QWidget::close);
    reload();
}

void ConnectToRemoteView::reload() {
    // Rebuilds every row from scratch on each change.
    m_tableView->clear();
    if (!m_controller) return;
    for (int i = 0; i < m_controller->numberOfRows(); ++i) {
        const ConnectToRemoteRow row = m_controller->rowAt(i);
        auto* item = new QListWidgetItem(m_tableView);
        // The spinner row is enabled but not selectable, and it is 44 px tall. A click on it still
        // forwards its index, which the data source receives.
        if (row.kind == ConnectToRemoteRow::Kind::Spinner) {
            item->setFlags(Qt::ItemIsEnabled);  // no highlight
            auto* spinner = new QProgressBar(m_tableView);
            spinner->setRange(0, 0);  // busy
            spinner->setTextVisible(false);
            spinner->setMaximumHeight(12);
            item->setSizeHint(QSize(0, 44));
            m_tableView->setItemWidget(item, spinner);
            continue;
        }
        // A device row has two lines: the name first, then the address and the signal text joined
        // by a middle dot.
        item->setText(row.title + QLatin1Char('\n') + row.address + QStringLiteral(" · ") + row.subtitle);
    }
}

void ConnectToRemoteView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A fresh opacity effect starts each showing at 0. It sits on the inner view, not the window
    // itself.
    auto* fade = new QGraphicsOpacityEffect(m_mainView);
    fade->setOpacity(0.0);
    m_mainView->setGraphicsEffect(fade);
    auto* group = new QParallelAnimationGroup(this);
    auto* opacity = new QPropertyAnimation(fade, "opacity", group);
    opacity->setDuration(400);
    opacity->setEndValue(1.0);
    // The rise animates the outer layout's top margin from 50 to 0 px, which pushes the inner view
    // down and lets it slide up.
    auto* rise = new QVariantAnimation(group);
    rise->setDuration(400);
    rise->setStartValue(50);
    rise->setEndValue(0);
    rise->setEasingCurve(QEasingCurve::OutCubic);
    QVBoxLayout* outer = static_cast<QVBoxLayout*>(layout());
    // Sets the starting margin now, so the first painted frame is already lowered before the
    // animation's first value arrives.
    outer->setContentsMargins(0, 50, 0, 0);
    connect(rise, &QVariantAnimation::valueChanged, this,
            [outer](const QVariant& value) { outer->setContentsMargins(0, value.toInt(), 0, 0); });
    // Removing the effect when the animation is done lets the view paint without the opacity pass.
    // setGraphicsEffect also deletes the old effect.
    connect(group, &QAbstractAnimation::finished, m_mainView, [this] { m_mainView->setGraphicsEffect(nullptr); });
    // The group owns both animations, so stopping deletes all three.
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void ConnectToRemoteView::closeEvent(QCloseEvent* event) {
    // Closed by the window's own button: the user cancelled.
    if (m_controller && !m_controller->isDismissed()) m_controller->cancelAction();
    event->accept();
}
