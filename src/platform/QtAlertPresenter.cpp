#include "platform/QtAlertPresenter.h"

#include "platform/ActivityIndicatorWidget.h"
#include "platform/MainQueue.h"
#include "platform/ToastWidget.h"
#include "platform/TopWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPainter>
#include <QSpacerItem>
#include <QWindow>
#include <QPushButton>
#include <algorithm>

namespace {
// A box closed by its asker (its subject ended): no answer is acted on.
constexpr const char* kClosedUnanswered = "vardloClosedUnanswered";

constexpr int kIconSize = 40;
constexpr int kMinWidth = 460;  // keeps alerts from looking cramped

// A flat round badge: the same look on every desktop theme.
QPixmap iconPixmap(AlertIcon icon, qreal devicePixelRatio) {
    QColor colour(0x33, 0x66, 0xff);
    QString glyph = QStringLiteral("i");
    if (icon == AlertIcon::Question) glyph = QStringLiteral("?");
    if (icon == AlertIcon::Warning) {
        colour = QColor(0xf0, 0x9a, 0x1a);
        glyph = QStringLiteral("!");
    }
    QPixmap pixmap(QSize(kIconSize, kIconSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(1, 1, kIconSize - 2, kIconSize - 2));
    QFont font = QGuiApplication::font();
    font.setPixelSize(kIconSize * 6 / 10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, kIconSize, kIconSize), Qt::AlignCenter, glyph);
    return pixmap;
}

// Title over message as one rich-text label; both are escaped, so text from
// anywhere shows as written.
QString alertHtml(const QString& title, const QString& message) {
    auto paragraphs = [](const QString& text) {
        return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
    };
    QString html;
    if (!title.isEmpty())
        html += QStringLiteral("<p style=\"font-size:large; font-weight:600;\">%1</p>").arg(paragraphs(title));
    if (!message.isEmpty()) html += QStringLiteral("<p>%1</p>").arg(paragraphs(message));
    return html;
}

// Keeps a box on screen until it is answered, whichever window it was opened
// over: as one of its owner windows closes (closed, hidden, deleted), the box
// moves to the window that stays (TopWindow::outliving), takes the keyboard
// there, and waits as before. A child of the box, so it goes with it.
class AlertKeeper final : public QObject {
public:
    explicit AlertKeeper(QMessageBox& box) : QObject(&box), m_box(&box) { watchOwners(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only a window that goes; one minimised by the user (spontaneous) is still there.
        if (event->type() == QEvent::Hide && !event->spontaneous() && m_box && m_box->isVisible() &&
            std::any_of(m_owners.begin(), m_owners.end(), [watched](const QPointer<QWidget>& w) { return w == watched; }))
            moveOff(*static_cast<QWidget*>(watched));
        return false;
    }

private:
    void watchOwners() {
        for (const QPointer<QWidget>& w : m_owners)
            if (w) w->removeEventFilter(this);
        m_owners.clear();
        for (QWidget* p = m_box->parentWidget(); p; p = p->window()->parentWidget()) {
            QWidget* owner = p->window();
            owner->installEventFilter(this);
            m_owners.emplace_back(owner);
        }
    }

    void moveOff(QWidget& closing) {
        // The keyboard was in the box, or in a window going with the closing one.
        bool hadKeyboard = true;
        if (QWidget* active = QApplication::activeWindow(); active && active != m_box) {
            hadKeyboard = false;
            for (const QWidget* w = active; w && !hadKeyboard; w = w->parentWidget()) hadKeyboard = w == &closing;
        }
        QWidget* stays = TopWindow::outliving(&closing, m_box);
        // Re-parenting hides the box (its answer is not given), then it opens again.
        m_box->setParent(stays, m_box->windowFlags());
        // On a window of its own: a window manager may not yet have let go of the
        // old one, and a map of it then is lost (the box would stay hidden).
        if (QWindow* handle = m_box->windowHandle()) handle->destroy();
        watchOwners();
        m_box->open();
        // After the closing window has gone (with the windows it owns), so
        // that their going does not take the keyboard from the box again.
        if (hadKeyboard)
            QMetaObject::invokeMethod(
                m_box,
                [box = m_box] {
                    if (!box || !box->isVisible()) return;
                    box->raise();
                    box->activateWindow();
                    // The box kept the window system's keyboard through its move, so no
                    // activation comes back for it: Qt's widgets learn it here.
                    if (QGuiApplication::focusWindow() == box->windowHandle() && QApplication::activeWindow() != box)
                        QApplication::setActiveWindow(box);
                },
                Qt::QueuedConnection);
    }

    QPointer<QMessageBox> m_box;
    std::vector<QPointer<QWidget>> m_owners;  // the box's owner window, its owner's, ...
};

}  // namespace

QtAlertPresenter::QtAlertPresenter() : m_state(std::make_shared<State>()) {}

QtAlertPresenter::~QtAlertPresenter() {
    // At program exit the windows (and the overlays in them) are already gone.
    if (!QCoreApplication::instance() || !MainQueue::isMainThread()) return;
    removeToastNow(*m_state);
    while (!m_state->activities.empty()) closeActivityNow(*m_state);
}

QtAlertPresenter& QtAlertPresenter::shared() {
    static QtAlertPresenter presenter;
    return presenter;
}

template <typename Fn>
void QtAlertPresenter::onGuiThread(Fn fn) {
    MainQueue::async([weak = std::weak_ptr<State>(m_state), fn = std::move(fn)]() mutable {
        if (auto state = weak.lock()) fn(*state);
    });
}

void QtAlertPresenter::presentAlert(AlertRequest request) {
    onGuiThread([request = std::move(request)](State& state) mutable { presentAlertNow(state, std::move(request)); });
}

void QtAlertPresenter::showToast(ToastRequest request) {
    onGuiThread([request = std::move(request)](State& state) mutable { showToastNow(state, std::move(request)); });
}

void QtAlertPresenter::removeToast() {
    onGuiThread([](State& state) { removeToastNow(state); });
}

void QtAlertPresenter::showActivity(const QString& text) {
    onGuiThread([text](State& state) { showActivityNow(state, text); });
}

void QtAlertPresenter::closeActivity() {
    onGuiThread([](State& state) { closeActivityNow(state); });
}

ToastWidget* QtAlertPresenter::currentToast() const { return m_state->toast.data(); }

ActivityIndicatorWidget* QtAlertPresenter::currentActivity() const {
    for (auto it = m_state->activities.rbegin(); it != m_state->activities.rend(); ++it)
        if (*it && !(*it)->isClosing()) return it->data();
    return nullptr;
}

QMessageBox* QtAlertPresenter::lastAlert() const { return m_state->lastAlert.data(); }

void QtAlertPresenter::presentAlertNow(State& state, AlertRequest request) {
    QWidget* parent = TopWindow::topMost();
    if (!parent || request.buttons.empty() || (request.closer && request.closer->closed())) return;

    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QGuiApplication::applicationDisplayName());
    if (request.icon != AlertIcon::None) box->setIconPixmap(iconPixmap(request.icon, box->devicePixelRatioF()));
    box->setTextFormat(Qt::RichText);
    box->setText(alertHtml(request.title, request.message));
    box->setAccessibleName(request.title.isEmpty() ? request.message : request.title);

    std::vector<std::pair<QPointer<QAbstractButton>, std::function<void()>>> actions;
    QPushButton* escape = nullptr;
    QPushButton* preferred = nullptr;
    QPushButton* marked = nullptr;
    QPushButton* keeping = nullptr;
    for (AlertButton& button : request.buttons) {
        const bool cancel = button.style == AlertButtonStyle::Cancel;
        QPushButton* b = box->addButton(button.title, cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        if (cancel && !escape) escape = b;
        if (!cancel && !preferred) preferred = b;
        if (button.isDefault && !marked) marked = b;
        if (button.keeps && !keeping) keeping = b;
        actions.emplace_back(b, std::move(button.action));
    }
    if (marked) preferred = marked;
    if (keeping) escape = keeping;
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(kMinWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    if (escape) box->setEscapeButton(escape);
    if (preferred) box->setDefaultButton(preferred);

    // The answer is acted on once the box has closed, as the user expects.
    QObject::connect(box, &QDialog::finished, box, [box, actions = std::move(actions)] {
        if (box->property(kClosedUnanswered).toBool()) return;
        QAbstractButton* clicked = box->clickedButton();
        for (const auto& [button, action] : actions) {
            if (button && button == clicked) {
                if (action) action();
                return;
            }
        }
    });
    state.lastAlert = box;
    new AlertKeeper(*box);
    box->open();  // window-modal, returns at once
    if (request.closer)
        request.closer->attach([box = QPointer<QMessageBox>(box)] {
            if (!box) return;
            box->setProperty(kClosedUnanswered, true);
            box->reject();
        });
}

void QtAlertPresenter::showToastNow(State& state, ToastRequest request) {
    removeToastNow(state);
    QWidget* host = TopWindow::overlayHost();
    if (!host) return;
    state.toast = new ToastWidget(std::move(request), host);
}

void QtAlertPresenter::removeToastNow(State& state) {
    if (!state.toast) return;
    // Gone at once, so the next toast is the only one on screen.
    delete state.toast.data();
}

void QtAlertPresenter::showActivityNow(State& state, const QString& text) {
    QWidget* host = TopWindow::overlayHost();
    if (!host) return;
    std::erase_if(state.activities, [](const auto& p) { return p.isNull(); });
    state.activities.emplace_back(new ActivityIndicatorWidget(text, host));
}

void QtAlertPresenter::closeActivityNow(State& state) {
    while (!state.activities.empty()) {
        QPointer<ActivityIndicatorWidget> last = state.activities.back();
        state.activities.pop_back();
        if (last && !last->isClosing()) {
            last->dismiss();
            return;
        }
    }
}
