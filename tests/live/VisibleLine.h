#pragma once
#include <QChar>
#include <QString>

namespace visible_line {

// True when the text has no line break and no control or format character.
inline bool isOneVisibleLine(const QString& text) {
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || c == QChar('\n'))
            return false;
    return true;
}

}  // namespace visible_line
