#pragma once
#include "editors/SelectStyleController.h"

#include <QImage>
#include <QWidget>
#include <functional>

class QListWidget;

// The style picker: each style's own board picture with its name; a style without a
// board yet shows its name on a plain tile. A click (or Enter) reports the name.
class SelectStyleWidget : public QWidget {
    Q_OBJECT
public:
    using Thumbnail = std::function<QImage(SBStyle)>;
    SelectStyleWidget(const Thumbnail& thumbnail, const QString& current, QWidget* parent = nullptr);

    SelectStyleController& controller() { return m_controller; }
    QListWidget* list() const { return m_list; }
    // The style the board editor shows, which it took up from the store meanwhile.
    void showCurrent(const QString& name);

signals:
    void styleSelected(const QString& name);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    SelectStyleController m_controller;
    QListWidget* m_list = nullptr;
};
