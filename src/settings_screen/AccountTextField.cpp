/*
 * Keeps a line edit's text within the account-text rule while the user edits it. The constructor
 * tracks the text the program sets. Each user edit goes to edited(), which runs take() on the text
 * before and after the edit. When take() kept less, edited() writes that text and its cursor back,
 * then emits took(), and note() turns the result into a message for the user.
 */
#include "settings_screen/AccountTextField.h"

#include "app/AccountText.h"
#include "app/StoredText.h"

#include <QLineEdit>
#include <QLocale>
#include <algorithm>

AccountTextField::AccountTextField(QLineEdit& edit) : QObject(&edit), m_edit(edit), m_before(edit.text()) {
    // The program's own setText() leaves the field unmodified; the user's edits
    // come after it as textEdited().
    connect(&edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Only text the program sets becomes the base, because it leaves the field unmodified. The
        // user's own text becomes the base only after edited() has filtered it.
        if (!m_edit.isModified()) m_before = text;
    });
    connect(&edit, &QLineEdit::textEdited, this, &AccountTextField::edited);
}

AccountTextField::Taken AccountTextField::take(const QString& before, const QString& after, qsizetype limit) {
    // The edit replaced the middle of `before` with the middle of `after`;
    // neither end splits a surrogate pair.
    qsizetype head = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (head < shorter && before.at(head) == after.at(head)) ++head;
    // Stepping back one unit puts a high surrogate into the changed middle together with its low
    // half, so the pair is not split between head and middle.
    if (head > 0 && head < after.size() && after.at(head - 1).isHighSurrogate()) --head;
    qsizetype tail = 0;
    while (tail < shorter - head && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail)) ++tail;
    // Mirrors the head's back-off: a low surrogate opening the tail joins the middle, unless that
    // would make the middle overlap the head.
    if (tail > 0 && after.at(after.size() - tail).isLowSurrogate() && after.size() - tail > head) --tail;

    const QString given = after.mid(head, after.size() - head - tail);
    QString allowed = AccountText::allowedPart(given);
    Taken taken;
    taken.leftOut = allowed.size() != given.size();
    const qsizetype kept = after.size() - given.size();
    // A stored text already longer than the limit may stay that long. Example: limit 5, before
    // "abc", after "abXYZWc": head 2, tail 1, given "XYZW", kept 3, room max(5,3)-3 = 2, so
    // allowed is capped to 2 units and full is set.
    const qsizetype room = std::max<qsizetype>(0, std::max(limit, before.size()) - kept);
    if (allowed.size() > room) {
        allowed = StoredText::capped(allowed, room);
        taken.full = true;
    }
    taken.text = after.left(head) + allowed + after.right(tail);
    taken.cursor = static_cast<int>(head + allowed.size());
    return taken;
}

QString AccountTextField::note(const QString& title, const Taken& taken) {
    QStringList lines;
    if (taken.full)
        lines << tr("%1 holds at most %2 characters: what did not fit was not added.")
                     .arg(title, QLocale(QLocale::English).toString(static_cast<qlonglong>(StoredText::kAccountText)));
    if (taken.leftOut)
        lines << tr("%1 takes no line breaks, tabs or text direction controls: they were left out.").arg(title);
    return lines.join(QLatin1Char('\n'));
}

void AccountTextField::edited(const QString& text) {
    const Taken taken = take(m_before, text, StoredText::kAccountText);
    m_before = taken.text;
    if (taken.text != text) {
        m_edit.setText(taken.text);  // leaves the field unmodified: m_before follows
        m_edit.setCursorPosition(taken.cursor);
        // setText() cleared the modified flag, so setting it again keeps the field reporting a
        // change by the user.
        m_edit.setModified(true);
    }
    emit took(taken);
}
