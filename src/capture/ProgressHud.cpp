/*
 * Keeps the HUD's state as plain data and sends each change through changed() to the widget, when
 * there is one, and to the observer. show() starts a fresh state and makes a widget over the view,
 * dropping any widget made over another view. hide() dismisses the widget and drops the pointer,
 * so the next show makes a new widget. The album-transfer calls act only while the HUD is visible
 * over the same view (carries), so a transfer for another view leaves this HUD alone.
 */
#include "capture/ProgressHud.h"

#include "capture/ProgressHudWidget.h"

ProgressHud::ProgressHud(Scheduler& scheduler) : m_scheduler(scheduler) {}

ProgressHud::~ProgressHud() {
    // deleteLater rather than delete, so a widget that is inside one of its own event handlers is
    // freed only once control returns to the event loop.
    if (m_widget) m_widget->deleteLater();
}

void ProgressHud::show(QWidget* view, Mode mode, const QString& label) {
    m_hideTimer.reset();
    // Only a widget made over another view is dropped; the same view keeps its widget, which
    // changed() then refreshes.
    if (m_view != view && m_widget) {
        m_widget->deleteLater();
        m_widget = nullptr;
    }
    m_view = view;
    // Every field goes back to its default, so the progress, image, details or button of an
    // earlier show do not carry over.
    m_state = State{};
    m_state.visible = true;
    m_state.mode = mode;
    m_state.label = label;
    m_buttonAction = nullptr;
    // With a null view no widget is made, but the state and the observer are still updated.
    if (view && !m_widget) m_widget = new ProgressHudWidget(view);
    changed();
}

void ProgressHud::setMode(Mode mode) {
    m_state.mode = mode;
    if (mode != Mode::Text) {
        m_state.buttonTitle.clear();
        m_buttonAction = nullptr;
    }
    changed();
}

void ProgressHud::setLabel(const QString& label) {
    m_state.label = label;
    changed();
}

void ProgressHud::setDetails(const QString& details) {
    m_state.details = details;
    changed();
}

void ProgressHud::setProgress(float progress) {
    // Values outside 0 to 1 are clamped: 1.4 is stored as 1 and draws a full ring.
    m_state.progress = std::clamp(progress, 0.0f, 1.0f);
    changed();
}

void ProgressHud::setCustomView(const QString& imageName) {
    m_state.imageName = imageName;
    changed();
}

void ProgressHud::setButton(const QString& title, std::function<void()> action) {
    m_state.buttonTitle = title;
    m_buttonAction = std::move(action);
    changed();
}

void ProgressHud::hide() {
    m_hideTimer.reset();
    m_state.visible = false;
    m_buttonAction = nullptr;
    if (m_widget) m_widget->dismiss();
    m_widget = nullptr;
    // The observer is told directly rather than through changed(), because the widget has already
    // been dismissed.
    if (m_observer) m_observer(m_state);
}

void ProgressHud::hideAfter(double seconds) {
    m_hideTimer = ScheduledTimer(m_scheduler, m_scheduler.after(seconds, [this] { hide(); }));
}

void ProgressHud::pressButton() {
    if (!m_state.visible || m_state.mode != Mode::Text) return;
    // The action is copied before the call, so it still runs to the end even if it replaces or
    // clears m_buttonAction while running.
    if (auto action = m_buttonAction) action();
}

void ProgressHud::changed() {
    if (m_widget) m_widget->setState(m_state, [this] { pressButton(); });
    if (m_observer) m_observer(m_state);
}

void ProgressHud::showProgress(QWidget* view, const QString& text) {
    if (view) show(view, Mode::Indeterminate, text);
}

void ProgressHud::showMessage(QWidget* view, const QString& text, const QString& details, const QString& buttonTitle,
                              std::function<void()> action) {
    if (!carries(view)) return;
    // The state is changed in place rather than reset by show(), so the fields this call does not
    // set keep their values.
    m_hideTimer.reset();
    m_state.mode = Mode::Text;
    m_state.label = text;
    m_state.details = details;
    m_state.buttonTitle = buttonTitle;
    m_buttonAction = std::move(action);
    changed();
}

void ProgressHud::showResult(QWidget* view, const QString& imageName, const QString& text, const QString& details,
                             double hideAfterSeconds) {
    if (!carries(view)) return;
    m_state.mode = Mode::CustomView;
    m_state.imageName = imageName;
    m_state.label = text;
    m_state.details = details;
    m_state.buttonTitle.clear();
    m_buttonAction = nullptr;
    changed();
    // Scheduled after changed(), so the result is drawn first; it stays up for hideAfterSeconds
    // unless a show comes in between.
    hideAfter(hideAfterSeconds);
}

void ProgressHud::hide(QWidget* view) {
    if (carries(view)) hide();
}

ProgressHudWidget* ProgressHud::widget() const { return m_widget; }
