#pragma once
#include <QObject>
#include <QString>

class QLineEdit;

// Keeps what the field of an account's text takes within the texts' rule as
// the user types, pastes, drops or undoes into it: characters AccountText
// leaves out are left out, and text past StoredText::kAccountText units is
// not taken (never half a character; a stored text already longer is shown
// whole and may only be shortened). Each time it takes less than was given it
// says why. GUI thread; a child of its edit.
class AccountTextField final : public QObject {
    Q_OBJECT
public:
    explicit AccountTextField(QLineEdit& edit);

    // What the field would take when the user turns `before` into `after`;
    // `cursor` is where the cursor goes (after what was taken).
    struct Taken {
        QString text;
        int cursor = 0;
        bool full = false;      // text past the cap was not taken
        bool leftOut = false;   // characters the rule does not allow were left out
    };
    static Taken take(const QString& before, const QString& after, qsizetype limit);

    // Why the field took less than was given, for the user (empty when it
    // took it all); `title` names the field.
    static QString note(const QString& title, const Taken& taken);

signals:
    // Every edit of the user's, with what the field took of it.
    void took(const AccountTextField::Taken& taken);

private:
    void edited(const QString& text);

    QLineEdit& m_edit;
    QString m_before;  // the text before the user's edit
};
