#pragma once
#include "platform/Result.h"
#include "app/SBRgba.h"

#include <QString>
#include <QStringList>
#include <optional>

// The colour picker without widgets: the seventeen named colours and one row whose
// colour is typed as hexadecimal digits. A tapped row gives the colour string the
// board stores: a name, or the typed digits.
class SelectColorController {
public:
    static constexpr int kNamedCount = 17;
    static constexpr int kCustomRow = kNamedCount;  // the row after the names
    static constexpr int kRowCount = kNamedCount + 1;
    static constexpr int kMaxDigits = 6;

    // `item` is the colour the row has now; one that is not a name becomes the custom text.
    explicit SelectColorController(const QString& item);

    static const QStringList& colorNames();

    int selectedRow() const { return m_selectedRow; }
    // The colour the picker is for changed meanwhile (nothing picked yet): the check
    // mark goes to it; digits being typed stay.
    void showCurrent(const QString& item);
    const QString& customColor() const { return m_customColor; }
    // Row title: the name, or the custom text for the custom row.
    QString rowText(int row) const;
    SBRgba swatch(int row) const;

    // The custom field's text after a keystroke or a paste. Only upper-case hexadecimal
    // digits, at most six, are taken; a deletion is always allowed. Anything else is
    // refused with the reason and the field keeps `previous`. A non-empty accepted text
    // that is a colour becomes the custom colour.
    Result<> editCustom(const QString& previous, const QString& proposed);
    // Whether the custom text is a colour the picker can hand back.
    static bool isHexColorText(const QString& text);

    void setCustomEditing(bool editing) { m_customEditing = editing; }
    bool customEditing() const { return m_customEditing; }
    // The colour string to hand back, or nothing when the tap only ended typing or
    // hit no row.
    std::optional<QString> rowTapped(int row);

private:
    QString m_customColor = QStringLiteral("E63900");
    int m_selectedRow = kCustomRow;
    bool m_customEditing = false;
};
