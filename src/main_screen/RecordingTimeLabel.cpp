/*
 * Shows the recording stopwatch in a bold, white, centred monospace label. The timer writes its
 * text into a shared state, and a change listener copies each new text onto the label.
 */
#include "main_screen/RecordingTimeLabel.h"

RecordingTimeLabel::RecordingTimeLabel(Scheduler& scheduler, QWidget* parent)
    : QLabel(parent), m_state(std::make_shared<TextLabelState>()) {
    setObjectName("recordingTimerLabel");
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(16);
    f.setWeight(QFont::Bold);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAlignment(Qt::AlignCenter);
    m_listener = m_state->addChangeListener([this] { setText(m_state->text()); });
    m_timer = std::make_unique<TQTimerLabel>(scheduler, m_state, TQTimerType::Stopwatch);
    // The listener only hears later changes, so the state's current text is shown once here.
    setText(m_state->text());
}

RecordingTimeLabel::~RecordingTimeLabel() {
    m_timer.reset();  // stops ticking before the label goes
    m_state->removeChangeListener(m_listener);
}
