/*
 * Builds four margin rows (caption, minus, field, plus) on one widget and sends every entry
 * through the owner's Access callbacks. Typed text and button steps both end in the same take
 * step: the owner judges the text, the refusal text goes out through error, the rows reread the
 * owner's values, and changed follows.
 */
#include "editors/MarginRows.h"
#include "editors/RefusalText.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace {
// Both tables are indexed by the MarginSide value, Top 0 to Bottom 3, so their order must follow
// the enum.
constexpr const char* kCaptions[] = {"Top", "Left", "Right", "Bottom"};
constexpr const char* kNames[] = {"marginTop", "marginLeft", "marginRight", "marginBottom"};
}  // namespace

MarginRows::MarginRows(Access access, QWidget* parent) : QObject(parent), m_access(std::move(access)) {
    m_widget = new QWidget(parent);
    auto* grid = new QGridLayout(m_widget);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        const auto side = static_cast<MarginSide>(i);
        const auto at = static_cast<size_t>(i);
        m_labels[at] = new QLabel(tr(kCaptions[i]) + tr(" margin"));
        m_fields[at] = new QLineEdit;
        m_fields[at]->setObjectName(QLatin1String(kNames[i]));
        m_fields[at]->setMaximumWidth(80);
        m_downs[at] = new QPushButton(QStringLiteral("-"));
        m_downs[at]->setObjectName(QLatin1String(kNames[i]) + QStringLiteral("Down"));
        m_ups[at] = new QPushButton(QStringLiteral("+"));
        m_ups[at]->setObjectName(QLatin1String(kNames[i]) + QStringLiteral("Up"));
        m_downs[at]->setFixedWidth(32);
        m_ups[at]->setFixedWidth(32);
        grid->addWidget(m_labels[at], i, 0);
        grid->addWidget(m_downs[at], i, 1);
        grid->addWidget(m_fields[at], i, 2);
        grid->addWidget(m_ups[at], i, 3);
        // error is emitted on success too, with empty text, which clears an earlier refusal;
        // refresh runs before changed so a refused field shows the owner's value again.
        const auto take = [this, side](const QString& text) {
            emit error(refusalText(m_access.type(side, text)));
            refresh();
            emit changed();
        };
        connect(m_fields[at], &QLineEdit::editingFinished, this, [this, at, take] { take(m_fields[at]->text()); });
        // A step starts from the owner's stored text, not the field, drops any fraction and stops
        // at 0: 12.7 stepped down gives 11, 0 stepped down stays 0, and unreadable text counts as
        // 0.
        const auto step = [this, side, take](int by) {
            bool ok = false;
            const double now = m_access.text(side).toDouble(&ok);
            take(QString::number(std::max(0.0, (ok ? std::floor(now) : 0.0) + by)));
        };
        connect(m_downs[at], &QPushButton::clicked, this, [step] { step(-1); });
        connect(m_ups[at], &QPushButton::clicked, this, [step] { step(+1); });
    }
    refresh();
}

void MarginRows::refresh() {
    for (int i = 0; i < 4; ++i) {
        const auto side = static_cast<MarginSide>(i);
        const auto at = static_cast<size_t>(i);
        const bool shown = m_access.shown(side);
        for (QWidget* w : {static_cast<QWidget*>(m_labels[at]), static_cast<QWidget*>(m_fields[at]),
                           static_cast<QWidget*>(m_downs[at]), static_cast<QWidget*>(m_ups[at])})
            w->setVisible(shown);
        // A field being typed into keeps the user's text rather than lose the entry mid-edit.
        if (!m_fields[at]->hasFocus()) m_fields[at]->setText(m_access.text(side));
    }
}
