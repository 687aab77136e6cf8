#include "settings_screen/SettingsDialog.h"

#include "app/AppLook.h"
#include "app/TQAlert.h"
#include "platform/UserDefaults.h"
#include "settings_screen/AccountListController.h"
#include "settings_screen/SettingsEntry.h"
#include "settings_screen/SettingsScreenController.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr const char* kAccountPane = "AccountPane";

// Stored values and page values may differ in type ("8" and 8.0): compare as numbers when both are.
bool sameValue(const QVariant& a, const QVariant& b) {
    bool aNumber = false, bNumber = false;
    const double x = a.toString().toDouble(&aNumber);
    const double y = b.toString().toDouble(&bNumber);
    if (aNumber && bNumber) return x == y;
    return a.toString() == b.toString();
}
}  // namespace

SettingsDialog::SettingsDialog(SettingsScreenController& controller, AccountListController& accounts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_accounts(accounts) {
    setWindowTitle(tr("Settings"));
    setObjectName("settings-dialog");
    resize(520, 640);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    m_back = new QPushButton(tr("< Back"), this);
    m_back->setObjectName("settings-back");
    m_back->setAutoDefault(false);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);  // an account's name, shown as typed
    m_title->setAlignment(Qt::AlignCenter);
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_title->setFont(bold);
    auto* done = new QPushButton(tr("Done"), this);
    done->setObjectName("settings-done");
    done->setAutoDefault(false);
    bar->addWidget(m_back);
    bar->addWidget(m_title, 1);
    bar->addWidget(done);
    layout->addLayout(bar);
    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setObjectName("settings-message");
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(AppLook::kErrorText)));
    m_message->hide();
    layout->addWidget(m_message);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    layout->addWidget(m_scroll, 1);

    connect(m_back, &QPushButton::clicked, this, &SettingsDialog::goBack);
    connect(done, &QPushButton::clicked, this, &SettingsDialog::finish);
    // Rebuilt on the next turn: a change may come from inside one of the page's own widgets.
    auto later = [this] { QMetaObject::invokeMethod(this, &SettingsDialog::rebuild, Qt::QueuedConnection); };
    connect(&m_controller, &SettingsScreenController::pageStackChanged, this, later);
    connect(&m_controller, &SettingsScreenController::hiddenKeysChanged, this, later);
    connect(&m_controller, &SettingsScreenController::valuesChanged, this, later);
    connect(&m_accounts, &AccountListController::paneChanged, this, later);
    rebuild();
}

void SettingsDialog::commitEdits() {
    const auto edits = std::exchange(m_pendingEdits, {});
    for (const auto& edit : edits) edit();
}

void SettingsDialog::goBack() {
    commitEdits();
    m_message->hide();
    if (m_accounts.paneIsOpen()) {
        if (!m_accounts.closePane()) {
            m_message->setText(m_accounts.paneProblem().message);
            m_message->show();
        }
        rebuild();
        return;
    }
    m_controller.goBack();
    rebuild();
}

void SettingsDialog::finish() {
    if (m_finishing || m_askingAboutPane) return;
    commitEdits();
    if (m_accounts.paneIsOpen() && !m_accounts.closePane()) {
        askAboutIncompletePane();
        return;
    }
    m_finishing = true;
    m_controller.done();
    m_controller.reset();
    QDialog::done(QDialog::Accepted);
    m_finishing = false;
}

void SettingsDialog::askAboutIncompletePane() {
    m_askingAboutPane = true;
    rebuild();
    const AccountListController::Problem problem = m_accounts.paneProblem();
    TQAlert::displayAlert(problem.title, problem.message + QStringLiteral("\n\n") +
                              tr("Keep editing this account, or discard it and close the settings?"),
                          tr(kKeepEditingTitle), tr(kDiscardTitle), [dialog = QPointer<SettingsDialog>(this)](bool keep) {
                              if (!dialog) return;
                              dialog->m_askingAboutPane = false;
                              if (keep) {
                                  dialog->m_message->setText(dialog->m_accounts.paneProblem().message);
                                  dialog->m_message->show();
                                  return;
                              }
                              dialog->m_accounts.discardPane();
                              dialog->finish();
                          });
}

void SettingsDialog::reject() {
    finish();
}

void SettingsDialog::closeEvent(QCloseEvent* event) {
    finish();
    // An incomplete account pane keeps the window open until the user chose.
    if (isVisible()) event->ignore();
    else event->accept();
}

void SettingsDialog::rebuild() {
    commitEdits();
    const bool pane = m_accounts.paneIsOpen();
    const QString pageName = pane ? QString::fromLatin1(kAccountPane) : m_controller.currentPage();
    m_title->setText(pane ? m_accounts.value("LSAccountNameKey").toString() : m_controller.title(pageName));
    m_back->setVisible(pane || m_controller.pageStack().size() > 1);

    auto* page = new QWidget;
    page->setObjectName("settings-page-" + pageName);
    auto* layout = new QVBoxLayout(page);
    SettingsValueSource& source = pane ? static_cast<SettingsValueSource&>(m_accounts) : m_controller;
    const QSet<QString> hidden = source.hiddenKeys();
    for (const SettingsEntry& entry : m_controller.entries(pageName)) {
        if (!entry.key.isEmpty() && hidden.contains(entry.key)) continue;
        addEntry(layout, entry, source);
    }
    layout->addStretch(1);
    m_scroll->setWidget(page);  // deletes the old page
    m_page = page;
}

void SettingsDialog::addEntry(QVBoxLayout* layout, const SettingsEntry& entry, SettingsValueSource& source) {
    QWidget* parent = layout->parentWidget();
    const QString key = entry.key;
    const QVariant stored = key.isEmpty() ? QVariant() : source.value(key);
    const QVariant value = stored.isValid() ? stored : entry.defaultValue;
    auto row = [&](QWidget* field) {
        auto* line = new QHBoxLayout;
        auto* title = new QLabel(entry.title, parent);
        title->setTextFormat(Qt::PlainText);
        line->addWidget(title, 1);
        line->addWidget(field, 1);
        layout->addLayout(line);
    };
    switch (entry.kind) {
    case SettingsEntry::Kind::Group: {
        auto* title = new QLabel(entry.title.toUpper(), parent);
        title->setTextFormat(Qt::PlainText);
        title->setStyleSheet(QStringLiteral("color: %1; margin-top: 12px").arg(QLatin1String(AppLook::kSecondaryText)));
        layout->addWidget(title);
        if (!entry.footer.isEmpty()) {
            auto* footer = new QLabel(entry.footer, parent);
            footer->setTextFormat(Qt::PlainText);
            footer->setWordWrap(true);
            layout->addWidget(footer);
        }
        break;
    }
    case SettingsEntry::Kind::Toggle: {
        auto* box = new QCheckBox(entry.title, parent);
        box->setObjectName(key);
        box->setChecked(UserDefaults::coerceBool(value));
        connect(box, &QCheckBox::toggled, this, [&source, key](bool on) { source.userChanged(key, on); });
        layout->addWidget(box);
        break;
    }
    case SettingsEntry::Kind::MultiValue: {
        QStringList titles = entry.titles;
        QVariantList values = entry.values;
        if (titles.isEmpty()) {
            titles = source.multiValueTitles(key);
            values = source.multiValueValues(key);
        }
        auto* combo = new QComboBox(parent);
        combo->setObjectName(key);
        for (qsizetype i = 0; i < titles.size() && i < values.size(); ++i) {
            combo->addItem(titles.at(i), values.at(i));
            if (sameValue(values.at(i), value)) combo->setCurrentIndex(static_cast<int>(i));
        }
        connect(combo, &QComboBox::activated, this, [&source, key, combo](int index) {
            source.userChanged(key, combo->itemData(index));
        });
        row(combo);
        break;
    }
    case SettingsEntry::Kind::TextField: {
        auto* edit = new QLineEdit(value.toString(), parent);
        edit->setObjectName(key);
        auto* field = new QWidget(parent);
        auto* line = new QHBoxLayout(field);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(edit, 1);
        if (entry.secure) {
            // Masked unless the user asks to see it.
            edit->setEchoMode(QLineEdit::Password);
            auto* show = new QToolButton(field);
            show->setObjectName(key + "-show");
            show->setText(tr("Show"));
            show->setCheckable(true);
            connect(show, &QToolButton::toggled, edit, [edit, show](bool on) {
                edit->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
                show->setText(on ? tr("Hide") : tr("Show"));
            });
            line->addWidget(show);
        }
        QPointer<QLineEdit> guard(edit);
        auto commit = [&source, key, guard, original = value.toString()] {
            if (guard && guard->text() != original && guard->text() != source.value(key).toString())
                source.userChanged(key, guard->text());
        };
        m_pendingEdits.push_back(commit);
        connect(edit, &QLineEdit::editingFinished, this, [&source, key, edit] {
            if (edit->text() != source.value(key).toString()) source.userChanged(key, edit->text());
        });
        row(field);
        break;
    }
    case SettingsEntry::Kind::TitleValue: {
        const QString subtitle = source.subtitle(key);
        auto* label = new QLabel(subtitle.isEmpty() ? value.toString() : subtitle, parent);
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(key);
        row(label);
        break;
    }
    case SettingsEntry::Kind::ChildPane: {
        const QString subtitle = key.isEmpty() ? QString() : source.subtitle(key);
        auto* button = new QPushButton(subtitle.isEmpty() ? entry.title + "  >" : entry.title + " (" + subtitle + ")  >", parent);
        button->setObjectName("settings-child-" + entry.file);
        button->setAutoDefault(false);
        button->setStyleSheet("text-align: left; padding: 6px");
        connect(button, &QPushButton::clicked, this, [this, file = entry.file] {
            commitEdits();
            m_controller.openChild(file);
        });
        layout->addWidget(button);
        break;
    }
    case SettingsEntry::Kind::Button: {
        auto* button = new QPushButton(entry.title, parent);
        button->setObjectName(key);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, key] {
            commitEdits();
            m_controller.tapButton(key);
        });
        layout->addWidget(button);
        break;
    }
    case SettingsEntry::Kind::AccountList:
        addAccountList(layout);
        break;
    }
}

void SettingsDialog::addAccountList(QVBoxLayout* layout) {
    QWidget* parent = layout->parentWidget();
    const auto rows = m_accounts.rows();
    for (int i = 0; i < rows.size(); ++i) {
        auto* line = new QHBoxLayout;
        auto* open = new QPushButton(rows.at(i).name + "    " + rows.at(i).service + "  >", parent);
        open->setObjectName(QStringLiteral("account-row-%1").arg(i));
        open->setAutoDefault(false);
        open->setStyleSheet("text-align: left; padding: 6px");
        connect(open, &QPushButton::clicked, this, [this, i] { m_accounts.openPane(i); });
        auto* remove = new QPushButton(tr("Remove"), parent);
        remove->setObjectName(QStringLiteral("account-remove-%1").arg(i));
        remove->setAutoDefault(false);
        connect(remove, &QPushButton::clicked, this, [this, i] { m_accounts.removeAccount(i); });
        line->addWidget(open, 1);
        line->addWidget(remove);
        layout->addLayout(line);
    }
    auto* add = new QPushButton(tr("Add Account"), parent);
    add->setObjectName("account-add");
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { m_accounts.openPane(std::nullopt); });
    layout->addWidget(add);
}
