#pragma once
#include <vector>

// Where the camera screen's side bar puts its buttons: the buttons stacked in
// the middle of the bar, the zoom presets in a column at its foot. On a short
// window the gaps shrink first; presets that still do not fit are left out,
// the selected one last, so nothing ever overlaps. Positions are from the
// bar's top. No widgets.
struct SidebarPlacement {
    std::vector<int> buttonTops;
    std::vector<bool> presetShown;
    int presetsTop = 0;
    int presetsHeight = 0;
};

struct SidebarMetrics {
    int margin = 12;
    int spacing = 18;
    int minimumSpacing = 6;
    int presetSpacing = 10;
};

SidebarPlacement placeSidebar(int barHeight, const std::vector<int>& buttonHeights, const std::vector<int>& presetHeights,
                              int selectedPreset, const SidebarMetrics& metrics = {});
