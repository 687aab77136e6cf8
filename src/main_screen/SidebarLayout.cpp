#include "main_screen/SidebarLayout.h"

#include <algorithm>
#include <numeric>

namespace {
int columnHeight(const std::vector<int>& heights, const std::vector<bool>& shown, int spacing) {
    int total = 0;
    int count = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        if (!shown[i]) continue;
        total += heights[i];
        ++count;
    }
    return count == 0 ? 0 : total + spacing * (count - 1);
}

// The preset to leave out next: the last one not selected, else the selected one.
int presetToDrop(const std::vector<bool>& shown, int selected) {
    for (int i = int(shown.size()) - 1; i >= 0; --i)
        if (shown[size_t(i)] && i != selected) return i;
    return selected >= 0 && selected < int(shown.size()) && shown[size_t(selected)] ? selected : -1;
}
}  // namespace

SidebarPlacement placeSidebar(int barHeight, const std::vector<int>& buttonHeights, const std::vector<int>& presetHeights,
                              int selectedPreset, const SidebarMetrics& m) {
    SidebarPlacement placement;
    placement.presetShown.assign(presetHeights.size(), true);
    const int buttons = std::accumulate(buttonHeights.begin(), buttonHeights.end(), 0);
    const int gaps = std::max(0, int(buttonHeights.size()) - 1);
    const int inner = barHeight - 2 * m.margin;

    // The widest gap (at most the usual one) that fits the buttons and the
    // presets shown; presets go one by one until the narrowest gap fits.
    int spacing = m.minimumSpacing;
    for (;;) {
        const int column = columnHeight(presetHeights, placement.presetShown, m.presetSpacing);
        const int columnGaps = column > 0 ? 1 : 0;
        const int room = inner - buttons - column;
        const int gapCount = gaps + columnGaps;
        const int widest = gapCount == 0 ? m.spacing : std::min(m.spacing, room / gapCount);
        if (widest >= m.minimumSpacing || column == 0) {
            spacing = std::max(m.minimumSpacing, widest);
            placement.presetsHeight = column;
            break;
        }
        const int drop = presetToDrop(placement.presetShown, selectedPreset);
        if (drop < 0) break;
        placement.presetShown[size_t(drop)] = false;
    }

    const int stack = buttons + spacing * gaps;
    placement.presetsTop = barHeight - m.margin - placement.presetsHeight;
    const int limit = placement.presetsHeight > 0 ? placement.presetsTop - spacing : barHeight - m.margin;
    // Centred in the bar, unless that reaches the presets: then centred in the room above them.
    int top = (barHeight - stack) / 2;
    if (top + stack > limit) top = std::max(0, m.margin + (limit - m.margin - stack) / 2);
    for (const int height : buttonHeights) {
        placement.buttonTops.push_back(top);
        top += height + spacing;
    }
    return placement;
}
