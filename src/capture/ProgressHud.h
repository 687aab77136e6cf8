#pragma once
#include "capture/AlbumTransferHud.h"
#include "platform/Scheduler.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class ProgressHudWidget;

// The progress HUD a recording's save shows over the camera view: a spinner,
// an annular progress ring, a result image, or text with details and one
// button. The state is plain data (state()) that the widget draws, so tests
// read it without pixels. It also serves album transfers (AlbumTransferHud),
// so their messages land in the same HUD. GUI thread only.
class ProgressHud final : public AlbumTransferHud {
public:
    enum class Mode { Indeterminate, AnnularDeterminate, CustomView, Text };

    struct State {
        bool visible = false;
        Mode mode = Mode::Indeterminate;
        QString label;
        QString details;
        float progress = 0;   // 0 to 1, in AnnularDeterminate
        QString imageName;    // in CustomView ("Checkmark")
        QString buttonTitle;  // in Text; empty: no button
    };

    explicit ProgressHud(Scheduler& scheduler = Scheduler::main());
    ~ProgressHud() override;
    ProgressHud(const ProgressHud&) = delete;
    ProgressHud& operator=(const ProgressHud&) = delete;

    // Shows the HUD over `view` (replacing one shown before); null: the state
    // is kept but nothing is drawn.
    void show(QWidget* view, Mode mode, const QString& label);
    void setMode(Mode mode);
    void setLabel(const QString& label);
    void setDetails(const QString& details);
    void setProgress(float progress);
    void setCustomView(const QString& imageName);
    void setButton(const QString& title, std::function<void()> action);
    // Hides it now, or `seconds` later (a show in between keeps it).
    void hide();
    void hideAfter(double seconds);

    const State& state() const { return m_state; }
    // Hears every change of the state (a log of what the user saw).
    void setObserver(std::function<void(const State&)> observer) { m_observer = std::move(observer); }
    QWidget* view() const { return m_view; }
    ProgressHudWidget* widget() const;
    // What a click on the button does.
    void pressButton();

    // Album transfers: only the view this HUD is shown over carries it.
    void showProgress(QWidget* view, const QString& text) override;
    void showMessage(QWidget* view, const QString& text, const QString& details, const QString& buttonTitle,
                     std::function<void()> action) override;
    void showResult(QWidget* view, const QString& imageName, const QString& text, const QString& details,
                    double hideAfter) override;
    void hide(QWidget* view) override;

private:
    void changed();
    bool carries(QWidget* view) const { return m_state.visible && view == m_view; }

    Scheduler& m_scheduler;
    State m_state;
    std::function<void()> m_buttonAction;
    std::function<void(const State&)> m_observer;
    QPointer<QWidget> m_view;
    QPointer<ProgressHudWidget> m_widget;
    ScheduledTimer m_hideTimer;
};
