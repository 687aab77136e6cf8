#pragma once
#include "scoreboard/ScoreboardTypes.h"

#include <QString>
#include <functional>
#include <vector>

// The style picker without widgets: the fifteen styles in the order the picker shows
// them. A tapped row hands its style's name to the board editor; the picker does not
// close itself.
class SelectStyleController {
public:
    explicit SelectStyleController(std::function<void(const QString&)> didSelect);

    static const std::vector<SBStyle>& displayOrder();
    int rowCount() const { return static_cast<int>(displayOrder().size()); }
    SBStyle style(int row) const;
    QString name(int row) const;
    // A style's name as people read it: the stored name, its joined words
    // apart ("NineBallBoard" reads "Nine Ball Board").
    static QString title(const QString& name);
    // The row of a style name, or -1.
    static int rowOfName(const QString& name);
    void tap(int row);

private:
    std::function<void(const QString&)> m_didSelect;
};
