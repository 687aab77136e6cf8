#pragma once
#include <QLineEdit>
#include <optional>

// What is being typed in a line edit and not yet taken: the text, the text cursor,
// the selection and the keyboard focus. Taken before the window shows the store
// again, and put back, in the field that now holds the same record's value.
struct LineEditTyping {
    std::optional<QString> text;  // set while the field holds text the user typed
    bool focused = false;  // the window's focus field
    int cursor = 0;
    int selectionStart = -1;
    int selectionLength = 0;

    static LineEditTyping of(const QLineEdit& edit) {
        LineEditTyping typing;
        if (edit.isModified()) typing.text = edit.text();
        // The field the keyboard goes to, now or when its window is active again.
        typing.focused = edit.window()->focusWidget() == &edit;
        typing.cursor = edit.cursorPosition();
        typing.selectionStart = edit.selectionStart();
        typing.selectionLength = edit.selectionLength();
        return typing;
    }

    void restore(QLineEdit& edit) const {
        if (text) {
            edit.setText(*text);
            edit.setModified(true);
        }
        if (!focused) return;
        edit.setFocus(Qt::OtherFocusReason);
        if (selectionStart < 0) {
            edit.setCursorPosition(cursor);
            return;
        }
        // The cursor stays at the end of the selection it was at.
        if (cursor == selectionStart)
            edit.setSelection(selectionStart + selectionLength, -selectionLength);
        else
            edit.setSelection(selectionStart, selectionLength);
    }
};
