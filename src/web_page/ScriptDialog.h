#pragma once
#include <QDialog>
#include <QString>
#include <QUrl>

class QCheckBox;
class QLineEdit;

// A page's alert(), confirm() or prompt(), over the page's window and
// holding only the page: the window's Done and close, the camera screen and
// every other window keep working while it waits. The
// page's words are plain text, cut to kMaxShownChars. Its check box refuses
// the page's further dialogs, so a page that asks again after each answer
// cannot hold its window either. GUI thread.
class ScriptDialog final : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Alert, Confirm, Prompt };
    static constexpr qsizetype kMaxShownChars = 1000;
    static constexpr const char* kRefuseMoreText = "Don't let this page show more messages";

    ScriptDialog(Kind kind, const QUrl& origin, const QString& message, const QString& defaultValue,
                 QWidget* pageWindow);

    // What the user typed (prompt only).
    QString value() const;
    // The user asked for no more dialogs from this page.
    bool refusesMore() const;
    QCheckBox& refuseMoreBox() { return *m_refuseMore; }

private:
    QLineEdit* m_value = nullptr;
    QCheckBox* m_refuseMore = nullptr;
};
