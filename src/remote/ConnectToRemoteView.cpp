#include "remote/ConnectToRemoteView.h"

#include "remote/ConnectToRemoteViewController.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ConnectToRemoteView::ConnectToRemoteView(ConnectToRemoteViewController& controller, QWidget* parent)
    : QWidget(parent, Qt::Dialog),
      m_controller(&controller),
      m_tableView(new QListWidget(this)),
      m_cancelButton(new QPushButton(ConnectToRemoteViewController::cancelTitle(), this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ConnectToRemoteViewController::title());
    setObjectName(QStringLiteral("ConnectToRemoteView"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(ConnectToRemoteViewController::title(), this);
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

    connect(m_tableView, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (m_controller) m_controller->selectRow(m_tableView->row(item));
    });
    connect(m_tableView, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (m_controller) m_controller->selectRow(m_tableView->row(item));
    });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (m_controller) m_controller->cancelAction();
    });
    connect(&controller, &ConnectToRemoteViewController::changed, this, &ConnectToRemoteView::reload);
    connect(&controller, &ConnectToRemoteViewController::dismissRequested, this, &QWidget::close);
    connect(&controller, &QObject::destroyed, this, &QWidget::close);
    reload();
}

void ConnectToRemoteView::reload() {
    m_tableView->clear();
    if (!m_controller) return;
    for (int i = 0; i < m_controller->numberOfRows(); ++i) {
        const ConnectToRemoteRow row = m_controller->rowAt(i);
        auto* item = new QListWidgetItem(m_tableView);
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
        item->setText(row.title + QLatin1Char('\n') + row.address + QStringLiteral(" · ") + row.subtitle);
    }
}

void ConnectToRemoteView::closeEvent(QCloseEvent* event) {
    // Closed by the window's own button: the user cancelled.
    if (m_controller && !m_controller->isDismissed()) m_controller->cancelAction();
    event->accept();
}
