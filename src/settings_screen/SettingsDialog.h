#pragma once
#include <QDialog>
#include <functional>
#include <vector>

class AccountListController;
class ElidedLabel;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SettingsScreenController;
class SettingsValueSource;
struct SettingsEntry;

// The settings screen's window: draws the controller's current page (or the
// account list's open pane) from the page's entries and forwards the user's
// edits, each stored as it is made (a text field's at every keystroke). A
// change of values redraws the page's controls in place, so the field the
// user is typing into stays; only a page whose entries changed is
// built anew, keeping the focused field, its cursor and the scroll position.
// Done, Escape and the window's close button all close with Done.
// Owns nothing of the controllers; both must outlive it.
class SettingsDialog final : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(SettingsScreenController& controller, AccountListController& accounts, QWidget* parent = nullptr);

    // The page as it is drawn now (tests look into it).
    QWidget* page() const { return m_page; }
    // Back one page; an account pane stores itself first, and stays when incomplete.
    void goBack();
    // Done: stores the open pane and closes. An incomplete account pane is
    // not dropped silently: the user keeps editing it or discards it.
    void finish();
    // The program quits: closes without asking or waiting. The open account
    // pane is stored as "< Back" would store it; one that cannot be stored is
    // left out and a log line names it.
    void closeForQuit();
    static constexpr const char* kKeepEditingTitle = "Keep Editing";
    static constexpr const char* kDiscardTitle = "Discard";

protected:
    void reject() override;  // Escape
    void closeEvent(QCloseEvent* event) override;

private:
    // Values changed: redraws in place, or rebuilds when the page's entries changed.
    void refresh();
    void showNotice();
    void rebuild();
    // What the page is built from; a page of the same shape is redrawn in place.
    QStringList shape() const;
    QString pageName() const;
    SettingsValueSource& source() const;
    std::vector<SettingsEntry> visibleEntries() const;
    void addEntry(QVBoxLayout* layout, const SettingsEntry& entry, SettingsValueSource& source);
    void addAccountList(QVBoxLayout* layout);
    // Stores text a field shows and the store does not hold (set there
    // without an edit of the user's); the focused field only when
    // `evenTheFocusedOne` (the page is left or rebuilt).
    void commitEdits(bool evenTheFocusedOne = true);
    void askAboutIncompletePane();

    SettingsScreenController& m_controller;
    AccountListController& m_accounts;
    ElidedLabel* m_title = nullptr;
    QPushButton* m_back = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_page = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_notice = nullptr;  // the controller's notice
    std::vector<std::function<void(bool evenTheFocusedOne)>> m_pendingEdits;  // text fields not yet stored
    std::vector<std::function<void()>> m_redraws;  // each control of the page takes its value again
    QStringList m_shape;
    bool m_finishing = false;
    bool m_askingAboutPane = false;
};
