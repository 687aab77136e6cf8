/*
 * Shows one settings page from the controller's page stack, or the account pane while
 * AccountListController has one open, as a scrolled page with one widget per visible entry. Each
 * change signal queues a refresh. The refresh stores typed text, then compares the page's shape
 * (its name, stack depth, entries and run-time choices) with the one last built. If the shape
 * differs, it rebuilds the page and restores focus and scroll position; otherwise it runs the
 * redraw closures that each entry left behind. Text fields keep pending store closures, which run
 * before every navigation, rebuild and close. Done, Escape, close and a quit all go through
 * finish, which refuses to close while the open pane cannot be stored.
 */
#include "settings_screen/SettingsDialog.h"

#include "app/AppLook.h"
#include "app/ElidedText.h"
#include "app/ScrolledPageWheel.h"
#include "app/TQAlert.h"
#include "platform/UserDefaults.h"
#include "settings_screen/AccountListController.h"
#include "settings_screen/AccountTextField.h"
#include "settings_screen/SettingsEntry.h"
#include "settings_screen/SettingsScreenController.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {
// Name given to the account pane when it stands in for a page. It is the first element of the
// shape and part of the page's object name.
constexpr const char* kAccountPane = "AccountPane";
// How many characters of a name a drop-down of names shows before it shortens it.
constexpr int kNameChoiceCharacters = 16;

// Stored values and page values may differ in type ("8" and 8.0): compare as numbers when both are.
bool sameValue(const QVariant& a, const QVariant& b) {
    bool aNumber = false, bNumber = false;
    // A bool becomes "true" or "false", which is not a number, so it is compared as text. "8" and
    // "08" both parse to 8 and are equal.
    const double x = a.toString().toDouble(&aNumber);
    const double y = b.toString().toDouble(&bNumber);
    if (aNumber && bNumber) return x == y;
    return a.toString() == b.toString();
}

// What an entry shows: its stored value, or the page's default.
QVariant shownValue(const SettingsValueSource& source, const SettingsEntry& entry) {
    // An entry without a key, or with no stored value, shows its default.
    const QVariant stored = entry.key.isEmpty() ? QVariant() : source.value(entry.key);
    return stored.isValid() ? stored : entry.defaultValue;
}

void selectValue(QComboBox& combo, const QVariant& value) {
    // If no item matches, the current index stays as it was.
    for (int i = 0; i < combo.count(); ++i)
        if (sameValue(combo.itemData(i), value)) {
            combo.setCurrentIndex(i);  // not `activated`: only the user's choice is an edit
            return;
        }
}

QString childPaneTitle(const SettingsEntry& entry, const QString& subtitle) {
    // For example, title "Accounts" with subtitle "2" gives "Accounts (2)  >", and with an empty
    // subtitle it gives "Accounts  >".
    return subtitle.isEmpty() ? entry.title + "  >" : entry.title + " (" + subtitle + ")  >";
}
}  // namespace

SettingsDialog::SettingsDialog(SettingsScreenController& controller, AccountListController& accounts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_accounts(accounts) {
    // Builds a bar with Back, the title and Done, then the error message, the notice, and the
    // scroll area that holds the page. It builds the first page at the end.
    setWindowTitle(tr("Settings"));
    setObjectName("settings-dialog");
    resize(520, 640);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    m_back = new QPushButton(tr("< Back"), this);
    m_back->setObjectName("settings-back");
    m_back->setAutoDefault(false);
    m_title = new ElidedLabel(this);  // an account's name, shown as typed and as far as it fits
    m_title->setObjectName("settings-title");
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
    // Shown only when leaving the pane or finishing meets a problem. It is hidden again by the
    // next Back.
    m_message->hide();
    layout->addWidget(m_message);
    m_notice = new QLabel(this);
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setObjectName("settings-notice");
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(AppLook::kSecondaryText)));
    layout->addWidget(m_notice);
    // Visible only while the controller's notice is not empty.
    showNotice();
    m_scroll = new QScrollArea(this);
    // The page follows the scroll area's width, so elided labels and buttons shorten to fit.
    m_scroll->setWidgetResizable(true);
    layout->addWidget(m_scroll, 1);

    connect(m_back, &QPushButton::clicked, this, &SettingsDialog::goBack);
    connect(done, &QPushButton::clicked, this, &SettingsDialog::finish);
    // Redrawn on the next turn: a change may come from inside one of the page's own widgets.
    auto later = [this] { QMetaObject::invokeMethod(this, &SettingsDialog::refresh, Qt::QueuedConnection); };
    // Each signal queues its own refresh. A refresh whose shape is unchanged only redraws in
    // place.
    connect(&m_controller, &SettingsScreenController::pageStackChanged, this, later);
    connect(&m_controller, &SettingsScreenController::hiddenKeysChanged, this, later);
    connect(&m_controller, &SettingsScreenController::valuesChanged, this, later);
    connect(&m_accounts, &AccountListController::paneChanged, this, later);
    rebuild();
}

// Runs every text field's pending store. With false, the field that has focus is skipped, so its
// half-typed text is not stored under the user.
void SettingsDialog::commitEdits(bool evenTheFocusedOne) {
    // A copy: storing an edit may lead to a rebuild that replaces the list.
    const auto edits = m_pendingEdits;
    for (const auto& edit : edits) edit(evenTheFocusedOne);
}

void SettingsDialog::goBack() {
    // Typed text is stored into the page being left before the controller or pane changes.
    commitEdits();
    m_message->hide();
    if (m_accounts.paneIsOpen()) {
        // A pane that cannot be stored stays open, and the reason is shown above it. The page is
        // rebuilt either way.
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
    // m_finishing stops a second run during done() and reset(). While the question about the pane
    // is open, every path that reaches finish does nothing.
    if (m_finishing || m_askingAboutPane) return;
    commitEdits();
    // Instead of closing, the user is asked whether to keep editing or discard.
    if (m_accounts.paneIsOpen() && !m_accounts.closePane()) {
        askAboutIncompletePane();
        return;
    }
    m_finishing = true;
    // The controller is told done, then reset, before the dialog ends with Accepted. This means
    // Escape and the close box also end Accepted.
    m_controller.done();
    m_controller.reset();
    QDialog::done(QDialog::Accepted);
    m_finishing = false;
}

void SettingsDialog::closeForQuit() {
    // A hidden dialog has nothing to store or close.
    if (!isVisible()) return;
    commitEdits();
    if (m_accounts.paneIsOpen() && !m_accounts.closePane()) {
        // Never the typed secrets: the name and why the account could not be stored.
        const QString name = m_accounts.value(QStringLiteral("LSAccountNameKey")).toString();
        qWarning("Settings closed by the quit: the live-stream account \"%s\" was not stored (%s)",
                 qPrintable(name), qPrintable(m_accounts.paneProblem().title));
        // Discarded so that the finish below can close the window.
        m_accounts.discardPane();
    }
    // Otherwise the finish below would return at its guard.
    m_askingAboutPane = false;  // an open question about the pane has no subject now
    finish();
}

void SettingsDialog::askAboutIncompletePane() {
    // Set before the alert, so that Done, Escape or the close box pressed while it is open leave
    // the window as it is.
    m_askingAboutPane = true;
    rebuild();
    const AccountListController::Problem problem = m_accounts.paneProblem();
    TQAlert::displayAlertKeepingYes(problem.title,
                                    problem.message + QStringLiteral("\n\n") +
                                        tr("Keep editing this account, or discard it and close the settings?"),
                                    tr(kKeepEditingTitle), tr(kDiscardTitle),
                                    [dialog = QPointer<SettingsDialog>(this)](bool keep) {
                                        // Answered after the window closed (by a quit): nothing is left to decide.
                                        if (!dialog || !dialog->isVisible()) return;
                                        // Cleared before acting, so the finish below is not
                                        // stopped by its own guard.
                                        dialog->m_askingAboutPane = false;
                                        if (keep) {
                                            dialog->m_message->setText(dialog->m_accounts.paneProblem().message);
                                            dialog->m_message->show();
                                            return;
                                        }
                                        // Discarded first, so the pane is no longer open when
                                        // finish checks it.
                                        dialog->m_accounts.discardPane();
                                        dialog->finish();
                                    });
}

void SettingsDialog::reject() {
    // Escape takes the same path as Done, with the same checks on the pane.
    finish();
}

void SettingsDialog::closeEvent(QCloseEvent* event) {
    // finish may leave the window shown, either because the question about the pane is open or
    // because it was just asked.
    finish();
    // An incomplete account pane keeps the window open until the user chose.
    if (isVisible()) event->ignore();
    else event->accept();
}

QString SettingsDialog::pageName() const {
    // An open pane overrides whatever page the controller's stack holds.
    return m_accounts.paneIsOpen() ? QString::fromLatin1(kAccountPane) : m_controller.currentPage();
}

SettingsValueSource& SettingsDialog::source() const {
    // While the pane is open, values, hidden keys and choices come from it; otherwise they come
    // from the controller.
    return m_accounts.paneIsOpen() ? static_cast<SettingsValueSource&>(m_accounts) : m_controller;
}

std::vector<SettingsEntry> SettingsDialog::visibleEntries() const {
    const QSet<QString> hidden = source().hiddenKeys();
    std::vector<SettingsEntry> entries = m_controller.entries(pageName());
    // Entries without a key are never hidden.
    std::erase_if(entries, [&](const SettingsEntry& e) { return !e.key.isEmpty() && hidden.contains(e.key); });
    return entries;
}

QStringList SettingsDialog::shape() const {
    // The shape is the page name, the stack depth, then one "kind+key" string per visible entry,
    // plus run-time choices and account rows. A change in any of these, such as depth going from 1
    // to 2, means the widgets no longer match.
    QStringList shape{pageName(), QString::number(m_controller.pageStack().size())};
    SettingsValueSource& values = source();
    for (const SettingsEntry& entry : visibleEntries()) {
        shape << QString::number(static_cast<int>(entry.kind)) + entry.key;
        // Choices filled in at run time (the accounts' names) are part of the page.
        if (entry.kind == SettingsEntry::Kind::MultiValue && entry.titles.isEmpty()) {
            shape << values.multiValueTitles(entry.key);
            for (const QVariant& value : values.multiValueValues(entry.key)) shape << value.toString();
        }
        if (entry.kind == SettingsEntry::Kind::AccountList)
            for (const AccountListController::Row& row : m_accounts.rows()) shape << row.name << row.service << row.identifier;
    }
    return shape;
}

void SettingsDialog::refresh() {
    // Typed text not yet stored goes first: a redraw would put the stored value over it.
    commitEdits(false);
    // A different shape needs new widgets. The same shape keeps the existing widgets, so focus,
    // the cursor and typing are untouched.
    if (shape() != m_shape) {
        rebuild();
        return;
    }
    m_title->setTexts(m_accounts.paneIsOpen() ? m_accounts.value("LSAccountNameKey").toString()
                                              : m_controller.title(pageName()));
    showNotice();
    // Each redraw updates one entry's widget from the source without emitting an edit.
    for (const auto& redraw : m_redraws) redraw();
}

void SettingsDialog::showNotice() {
    m_notice->setText(m_controller.notice());
    m_notice->setVisible(!m_controller.notice().isEmpty());
}

void SettingsDialog::rebuild() {
    // Stored while the old page's fields still exist, because setWidget below deletes them.
    commitEdits();
    const QString name = pageName();
    // The focused control and the scroll position of this page come back on the new one.
    QString focusName;
    int cursor = -1, selectionStart = -1, selectionLength = 0;
    QWidget* focus = QApplication::focusWidget();
    // Focus and scroll are restored only when the page being built has the same name as the one
    // last built, taken from the first element of m_shape.
    const bool samePage = m_page && !m_shape.isEmpty() && m_shape.first() == name;
    if (samePage && focus && m_page->isAncestorOf(focus)) {
        focusName = focus->objectName();
        if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
            cursor = edit->cursorPosition();
            selectionStart = edit->selectionStart();
            // Kept so the selection, or else the cursor, can be put back on the new field.
            selectionLength = static_cast<int>(edit->selectedText().size());
        }
    }
    // A different page starts at the top.
    const int scrolled = samePage ? m_scroll->verticalScrollBar()->value() : 0;

    const bool pane = m_accounts.paneIsOpen();
    m_title->setTexts(pane ? m_accounts.value("LSAccountNameKey").toString() : m_controller.title(name));
    m_back->setVisible(pane || m_controller.pageStack().size() > 1);

    // These closures point at the old page's widgets, which are about to be deleted.
    m_pendingEdits.clear();
    m_redraws.clear();
    auto* page = new QWidget;
    page->setObjectName("settings-page-" + name);
    auto* layout = new QVBoxLayout(page);
    for (const SettingsEntry& entry : visibleEntries()) addEntry(layout, entry, source());
    layout->addStretch(1);
    m_scroll->setWidget(page);  // deletes the old page
    m_page = page;
    // Recorded after the build, so later refreshes compare against what is actually shown.
    m_shape = shape();
    ScrolledPageWheel::guard(*m_scroll);

    m_scroll->verticalScrollBar()->setValue(scrolled);
    if (focusName.isEmpty()) return;
    // Found by object name. Fields are named by their key, so the same entry's new widget is
    // found.
    auto* again = page->findChild<QWidget*>(focusName);
    // A control that is hidden on the new page is not given focus.
    if (!again || !again->isVisibleTo(this)) return;
    again->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(again)) {
        // A selection is restored if there was one; otherwise the cursor position is.
        if (selectionLength > 0) edit->setSelection(selectionStart, selectionLength);
        else edit->setCursorPosition(cursor);
    }
}

void SettingsDialog::addEntry(QVBoxLayout* layout, const SettingsEntry& entry, SettingsValueSource& source) {
    QWidget* parent = layout->parentWidget();
    const QString key = entry.key;
    // Read once here for the initial state. Redraws read the value again through shownValue.
    const QVariant value = shownValue(source, entry);
    // The title and the field take equal shares of the line.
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
        // Set before the connection below, so the initial state is not reported as a user edit.
        box->setChecked(UserDefaults::coerceBool(value));
        connect(box, &QCheckBox::toggled, this, [&source, key](bool on) { source.userChanged(key, on); });
        m_redraws.push_back([&source, entry, box] {
            const QSignalBlocker quiet(box);  // not an edit of the user's
            box->setChecked(UserDefaults::coerceBool(shownValue(source, entry)));
        });
        layout->addWidget(box);
        break;
    }
    case SettingsEntry::Kind::MultiValue: {
        // Fixed choices come from the entry. An entry without titles takes its choices from the
        // source at run time.
        QStringList titles = entry.titles;
        QVariantList values = entry.values;
        if (titles.isEmpty()) {
            titles = source.multiValueTitles(key);
            values = source.multiValueValues(key);
        }
        // Only the choices this machine offers.
        for (qsizetype i = std::min(titles.size(), values.size()) - 1; i >= 0; --i)
            if (!source.offersChoice(key, values.at(i))) {
                // Removed from the end backwards, so the indices still to be checked do not shift.
                // Only pairs up to the shorter list are looked at.
                titles.removeAt(i);
                values.removeAt(i);
            }
        // Choices filled in at run time are names: shortened where they do not fit.
        auto* combo = entry.titles.isEmpty() ? new ElidedComboBox(parent) : new QComboBox(parent);
        combo->setObjectName(key);
        if (entry.titles.isEmpty()) {
            // Choices filled in at run time are names of any length: the box keeps its
            // width and shortens the chosen one.
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(kNameChoiceCharacters);
        }
        // Titles and values are paired up to the shorter of the two lists.
        for (qsizetype i = 0; i < titles.size() && i < values.size(); ++i) combo->addItem(titles.at(i), values.at(i));
        // A value that matches no choice leaves the first added item selected.
        selectValue(*combo, value);
        // Only a choice the user makes here is written to the source.
        connect(combo, &QComboBox::activated, this, [&source, key, combo](int index) {
            source.userChanged(key, combo->itemData(index));
        });
        m_redraws.push_back([&source, entry, combo] { selectValue(*combo, shownValue(source, entry)); });
        row(combo);
        break;
    }
    case SettingsEntry::Kind::TextField: {
        // Starts with the shown value. Later changes arrive through the redraw below.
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
        // The account texts' rule first: an edit is stored as the rule took it.
        AccountTextField* rule = source.isAccountText(key) ? new AccountTextField(*edit) : nullptr;
        // Each edit is stored as it is made, as a switch is: whatever acts on
        // the setting next (a quit saving the recording, the remote) finds it.
        // The text this field last showed or stored: text that differs was set
        // without an edit of the user's and is stored when the page is left.
        auto shown = std::make_shared<QString>(edit->text());
        // Typed since the field last showed the store: a value the program
        // corrects as it is stored shows once the typing ends, not under it.
        auto typing = std::make_shared<bool>(false);
        // The closures below are held in m_pendingEdits and in connections, so each one checks
        // that the edit still exists.
        QPointer<QLineEdit> guard(edit);
        auto store = [&source, key, guard, shown] {
            // Nothing to do if the text has not changed since it was last shown or stored. For
            // example, with shown "a" the user types "ab": shown becomes "ab", and because the
            // store holds "a", userChanged is called with "ab".
            if (!guard || guard->text() == *shown) return;
            *shown = guard->text();
            if (guard->text() != source.value(key).toString()) source.userChanged(key, guard->text());
        };
        auto redraw = [&source, entry, guard, shown, typing] {
            // A redraw does not overwrite text that is not yet stored, or text typed since the
            // last show, so a correction made by the store waits until editingFinished.
            if (!guard || guard->text() != *shown || *typing) return;
            const QString text = shownValue(source, entry).toString();
            if (text == guard->text()) return;
            const int cursor = guard->cursorPosition();
            guard->setText(text);
            // The cursor is kept where the user had it, clamped to the new text. For example,
            // cursor 10 in a new text of 6 characters becomes 6.
            if (guard->hasFocus()) guard->setCursorPosition(std::min<int>(cursor, static_cast<int>(text.size())));
            *shown = text;
        };
        // The focused field is stored only when asked, because a refresh must not cut the user's
        // typing short.
        m_pendingEdits.push_back([guard, store](bool evenTheFocusedOne) {
            if (guard && (evenTheFocusedOne || !guard->hasFocus())) store();
        });
        // typing is set before store, so a refresh queued by the store's change does not redraw
        // over the field.
        connect(edit, &QLineEdit::textEdited, this, [store, typing] {
            *typing = true;
            store();
        });
        // Stores, ends the typing state, then shows any value the store corrected.
        connect(edit, &QLineEdit::editingFinished, this, [store, redraw, typing] {
            store();
            *typing = false;
            redraw();
        });
        m_redraws.push_back(redraw);
        row(field);
        if (rule) {
            // Says beside the field why it took less than was typed or pasted.
            auto* note = new QLabel(parent);
            note->setObjectName(key + "-note");
            note->setTextFormat(Qt::PlainText);
            note->setWordWrap(true);
            note->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(AppLook::kErrorText)));
            note->hide();
            layout->addWidget(note);
            // Each time the rule takes an edit, the note is rewritten, and it is hidden when the
            // note text is empty.
            connect(rule, &AccountTextField::took, note, [note, title = entry.title](const AccountTextField::Taken& taken) {
                // Hidden again by the next edit the field takes whole.
                note->setText(AccountTextField::note(title, taken));
                note->setVisible(!note->text().isEmpty());
            });
        }
        break;
    }
    case SettingsEntry::Kind::TitleValue: {
        // A subtitle from the source is shown in preference to the stored or default value.
        const QString subtitle = source.subtitle(key);
        auto* label = new QLabel(subtitle.isEmpty() ? value.toString() : subtitle, parent);
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(key);
        m_redraws.push_back([&source, entry, label] {
            const QString text = source.subtitle(entry.key);
            label->setText(text.isEmpty() ? shownValue(source, entry).toString() : text);
        });
        row(label);
        break;
    }
    case SettingsEntry::Kind::ChildPane: {
        // A child pane without a key has no subtitle and gets no redraw below.
        const QString subtitle = key.isEmpty() ? QString() : source.subtitle(key);
        auto* button = new QPushButton(childPaneTitle(entry, subtitle), parent);
        button->setObjectName("settings-child-" + entry.file);
        button->setAutoDefault(false);
        button->setStyleSheet("text-align: left; padding: 6px");
        connect(button, &QPushButton::clicked, this, [this, file = entry.file] {
            // Typed text is stored before the controller moves to the child page.
            commitEdits();
            m_controller.openChild(file);
        });
        if (!key.isEmpty())
            m_redraws.push_back([&source, entry, button] { button->setText(childPaneTitle(entry, source.subtitle(entry.key))); });
        layout->addWidget(button);
        break;
    }
    case SettingsEntry::Kind::Button: {
        auto* button = new QPushButton(entry.title, parent);
        button->setObjectName(key);
        button->setAutoDefault(false);
        // Typed text is stored before the controller acts on the button.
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
    // Shows where the account keys are stored, and is redrawn with each refresh.
    auto* storage = new QLabel(m_accounts.keyStorageText(), parent);
    storage->setObjectName("account-key-storage");
    storage->setTextFormat(Qt::PlainText);  // holds a path
    storage->setWordWrap(true);
    storage->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(AppLook::kSecondaryText)));
    m_redraws.push_back([this, storage] { storage->setText(m_accounts.keyStorageText()); });
    layout->addWidget(storage);
    const auto rows = m_accounts.rows();
    // The row index names the widgets, so focus can come back to the same row after a rebuild.
    for (int i = 0; i < rows.size(); ++i) {
        auto* line = new QHBoxLayout;
        // The service stays whole; a long name gives way to the row's width.
        auto* open = new ElidedButton(rows.at(i).name, "    " + rows.at(i).service + "  >", parent);
        open->setObjectName(QStringLiteral("account-row-%1").arg(i));
        open->setAutoDefault(false);
        open->setStyleSheet("text-align: left; padding: 6px");
        // By identity: the list may change under the page (a link the user accepted).
        connect(open, &QPushButton::clicked, this, [this, id = rows.at(i).identifier] { m_accounts.openAccountPane(id); });
        auto* remove = new QPushButton(tr("Remove"), parent);
        remove->setObjectName(QStringLiteral("account-remove-%1").arg(i));
        remove->setAutoDefault(false);
        connect(remove, &QPushButton::clicked, this,
                [this, id = rows.at(i).identifier] { m_accounts.removeAccountWithIdentifier(id); });
        line->addWidget(open, 1);
        line->addWidget(remove);
        layout->addLayout(line);
    }
    auto* add = new QPushButton(tr("Add Account"), parent);
    add->setObjectName("account-add");
    add->setAutoDefault(false);
    // Opened with no identifier, unlike a row's button, which opens the account it names.
    connect(add, &QPushButton::clicked, this, [this] { m_accounts.openPane(std::nullopt); });
    layout->addWidget(add);
}
