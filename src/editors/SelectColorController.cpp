/*
 * Holds the colour picker's state without widgets: which row has the check mark, the custom
 * hexadecimal text, and whether that text is being typed. The constructor and showCurrent place
 * the check mark by looking the colour up among the names, and any other colour goes to the custom
 * row. editCustom screens each edit of the custom field. rowTapped turns a tap into the string to
 * hand back, unless the tap only ends typing. The caller sets customEditing when an edit starts,
 * so that showCurrent leaves the typed digits alone.
 */
#include "editors/SelectColorController.h"

#include "app/SBColors.h"

namespace {
// Only capitals count, so "e63900" is refused while "E63900" is taken.
bool isUpperHexDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

// `shorter` is `longer` with characters taken out and none added.
bool isDeletion(const QString& longer, const QString& shorter) {
    // Equal length is never a deletion, so typing over a selected character is judged as a new
    // proposal.
    if (shorter.size() >= longer.size()) return false;
    // Greedy subsequence match. For longer "E639" and shorter "E39", it matches E, skips 6, then
    // matches 3 and 9, so i ends at 3, which is the size of shorter.
    qsizetype i = 0;
    for (const QChar c : longer)
        if (i < shorter.size() && shorter[i] == c) ++i;
    return i == shorter.size();
}
}  // namespace

SelectColorController::SelectColorController(const QString& item) {
    const qsizetype named = colorNames().indexOf(item);
    if (named >= 0) {
        m_selectedRow = static_cast<int>(named);
    } else {
        // An empty item still selects the custom row but keeps the default custom text.
        m_selectedRow = kCustomRow;
        if (!item.isEmpty()) m_customColor = item;
    }
}

const QStringList& SelectColorController::colorNames() {
    static const QStringList names = {
        QStringLiteral("Black"),      QStringLiteral("Light Blue"), QStringLiteral("Navy Blue"),
        QStringLiteral("Royal Blue"), QStringLiteral("Blue"),       QStringLiteral("Brown"),
        QStringLiteral("Green"),      QStringLiteral("Grey"),       QStringLiteral("Light Grey"),
        QStringLiteral("Lime"),       QStringLiteral("Magenta"),    QStringLiteral("Maroon"),
        QStringLiteral("Orange"),     QStringLiteral("Purple"),     QStringLiteral("Red"),
        QStringLiteral("Teal"),       QStringLiteral("Yellow"),
    };
    return names;
}

QString SelectColorController::rowText(int row) const {
    if (row >= 0 && row < kNamedCount) return colorNames()[row];
    // Any row outside the names and the custom row gets empty text.
    return row == kCustomRow ? m_customColor : QString();
}

SBRgba SelectColorController::swatch(int row) const {
    if (row >= 0 && row < kNamedCount) return SBColors::sbColorFromString(colorNames()[row]);
    // The custom row, and any row outside the names, takes its swatch from the custom text.
    return SBColors::colorFromHexString(m_customColor);
}

bool SelectColorController::isHexColorText(const QString& text) {
    // Only the length is bounded, so empty text passes here; callers that store the colour check
    // for emptiness themselves.
    if (text.size() > kMaxDigits) return false;
    for (const QChar c : text)
        if (!isUpperHexDigit(c)) return false;
    return true;
}

Result<> SelectColorController::editCustom(const QString& previous, const QString& proposed) {
    // A deletion is never refused. The custom colour follows it only when the rest is still valid
    // and non-empty, so clearing the field keeps the last colour.
    if (isDeletion(previous, proposed)) {
        if (isHexColorText(proposed) && !proposed.isEmpty()) m_customColor = proposed;
        return {};
    }
    if (!isHexColorText(proposed)) {
        // Length is reported before wrong characters, so "1234567" gets the length message even
        // though its digits are fine.
        if (proposed.size() > kMaxDigits)
            return Result<>::failure(QStringLiteral("A colour has at most %1 hexadecimal digits.").arg(kMaxDigits));
        return Result<>::failure(QStringLiteral("Use only the digits 0-9 and the capital letters A-F."));
    }
    if (!proposed.isEmpty()) m_customColor = proposed;
    return {};
}

void SelectColorController::showCurrent(const QString& item) {
    const qsizetype named = colorNames().indexOf(item);
    m_selectedRow = named >= 0 ? static_cast<int>(named) : kCustomRow;
    // The check mark always moves; the custom text is replaced only when nothing is being typed.
    if (named < 0 && !item.isEmpty() && !m_customEditing) m_customColor = item;
}

std::optional<QString> SelectColorController::rowTapped(int row) {
    // The first tap after typing only ends editing and reports nothing; the next tap hands a
    // colour back.
    if (m_customEditing) {
        m_customEditing = false;
        return std::nullopt;
    }
    if (row >= 0 && row < kNamedCount) return colorNames()[row];
    // The custom row hands back the last accepted non-empty text, not whatever the field shows.
    if (row == kCustomRow) return m_customColor;
    return std::nullopt;
}
