#pragma once
#include "editors/PositionController.h"

#include <QObject>
#include <array>
#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The four margin rows shared by the position and branding editors: a caption, a
// field and step buttons per side. The owner's controller takes typed and stepped
// values; rows it does not show for the location are hidden together.
class MarginRows : public QObject {
    Q_OBJECT
public:
    struct Access {
        std::function<QString(MarginSide)> text;
        std::function<Result<>(MarginSide, const QString&)> type;
        std::function<bool(MarginSide)> shown;
    };
    MarginRows(Access access, QWidget* parent);
    // The rows of an editor controller with marginText, typeMargin and marginShown.
    template <typename Controller>
    static Access accessTo(Controller& controller) {
        return Access{[&controller](MarginSide s) { return controller.marginText(s); },
                      [&controller](MarginSide s, const QString& t) { return controller.typeMargin(s, t); },
                      [&controller](MarginSide s) { return controller.marginShown(s); }};
    }

    QWidget* widget() const { return m_widget; }
    QLineEdit* field(MarginSide side) const { return m_fields[static_cast<size_t>(side)]; }
    void refresh();

signals:
    void changed();
    void error(const QString& message);

private:
    Access m_access;
    QWidget* m_widget = nullptr;
    std::array<QLabel*, 4> m_labels{};
    std::array<QLineEdit*, 4> m_fields{};
    std::array<QPushButton*, 4> m_downs{};
    std::array<QPushButton*, 4> m_ups{};
};
