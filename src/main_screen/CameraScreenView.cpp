#include "main_screen/CameraScreenView.h"

#include "main_screen/MainViewController.h"

#include <QPainter>

CameraScreenView::CameraScreenView(MainViewController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName("MainViewController");
    connect(&controller, &MainViewController::topBarPlacementChanged, this, qOverload<>(&QWidget::update));
}

void CameraScreenView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(8, 10, 16));
    const int barHeight = 48;
    const QRect bar = m_controller.topBarAtBottom() ? QRect(0, height() - barHeight, width(), barHeight)
                                                    : QRect(0, 0, width(), barHeight);
    p.fillRect(bar, QColor(0, 0, 0, 160));
    p.setPen(QColor(235, 235, 235));
    p.setFont(QFont("Liberation Sans", 14, QFont::Bold));
    p.drawText(bar.adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("VARDLO"));
}
