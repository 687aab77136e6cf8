/*
 * Maps the style picker's rows to scoreboard styles in a fixed display order, and reports a tapped
 * row's stored style name through the callback given at construction. Names come from
 * VDUtils::styleName. title spaces a name out for display, and rowOfName finds a row by comparing
 * each row's stored name.
 */
#include "editors/SelectStyleController.h"

#include "scoreboard/VDUtils.h"

SelectStyleController::SelectStyleController(std::function<void(const QString&)> didSelect)
    : m_didSelect(std::move(didSelect)) {}

const std::vector<SBStyle>& SelectStyleController::displayOrder() {
    // Built once on first use; the numbers are SBStyle values in the order the rows show them.
    static const std::vector<SBStyle> order = [] {
        std::vector<SBStyle> styles;
        for (int number : {0, 1, 2, 3, 8, 10, 12, 5, 4, 6, 11, 13, 14, 9, 7})
            styles.push_back(static_cast<SBStyle>(number));
        return styles;
    }();
    return order;
}

SBStyle SelectStyleController::style(int row) const {
    // A row out of range falls back to Flipboard, while name gives empty text for it.
    if (row < 0 || row >= rowCount()) return SBStyle::Flipboard;
    return displayOrder()[static_cast<size_t>(row)];
}

QString SelectStyleController::name(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return VDUtils::styleName(style(row));
}

QString SelectStyleController::title(const QString& name) {
    QString title;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A space goes only between a lower-case letter and a following capital, so runs of
        // capitals stay together: "HDBoard" is unchanged.
        if (i > 0 && name.at(i).isUpper() && name.at(i - 1).isLower()) title += QLatin1Char(' ');
        title += name.at(i);
    }
    return title;
}

int SelectStyleController::rowOfName(const QString& name) {
    const auto& order = displayOrder();
    for (size_t i = 0; i < order.size(); ++i)
        if (VDUtils::styleName(order[i]) == name) return static_cast<int>(i);
    return -1;
}

void SelectStyleController::tap(int row) {
    if (row < 0 || row >= rowCount()) return;
    // Nothing happens without a callback; rows out of range were ignored above.
    if (m_didSelect) m_didSelect(name(row));
}
