#pragma once
#include "main_screen/SidebarLayout.h"

#include <QRect>
#include <QSize>
#include <vector>

// Where each piece of the camera screen goes: one rectangle per piece, no two of
// the pieces drawn over the picture overlapping and none over the board. The
// side bar and its zoom column stand beside the picture; the picture is
// letterboxed in the rest of the window (the host of the capture's preview),
// with the top bar along the edge opposite the board. A panel takes room
// beside the picture when the letterbox leaves enough, else it sits over the
// side of the picture farthest from the board, clear of the board's tap area.
// No widgets; all rectangles in the window's coordinates.
enum class ScreenPiece { BoardTapArea, TopBar, LiveStatus, SideBar, ZoomColumn, Panel, CameraStatus };

struct CameraScreenMetrics {
    int topBarHeight = 60;
    int sidebarWidth = 112;
    int margin = 16;
    int panelWidest = 360;
};

struct CameraScreenLayoutInput {
    QSize window;
    QSize canvas{16, 9};   // the picture's shape
    QRect boardTapArea;    // in the picture host, whose corner is the window's; empty: no board
    bool topBarShown = true;
    bool topBarAtBottom = false;
    bool sideBarShown = true;
    std::vector<int> buttonHeights;
    std::vector<int> presetHeights;  // none: no zoom column
    int selectedPreset = -1;
    int presetColumnWidth = 0;
    QSize liveStatus;      // empty: hidden
    QSize panelMinimum;    // empty: no panel
    QSize panelPreferred;
    QSize cameraStatus;    // the preview's caption (test pattern, camera failure); empty: none
};

struct CameraScreenLayout {
    QRect pictureHost;     // the preview's widget; its corner is the window's
    QRect picture;         // the letterboxed picture in it
    QRect boardTapArea;
    QRect topBar;
    QRect liveStatus;
    QRect sideBar;         // the buttons' part of the bar
    QRect zoomColumn;
    QRect panel;
    QRect cameraStatus;    // over the picture, clear of every other piece when there is room
    bool panelOverPicture = false;
    SidebarPlacement sidebar;  // the buttons' tops from sideBar's top, the presets shown

    // The pieces shown, as one table.
    std::vector<std::pair<ScreenPiece, QRect>> pieces() const;

    // The preview's widget for a window: everything left of the side bar and,
    // when the top bar has moved to the foot, above it. (At the top the bar
    // stays a strip over the picture's edge away from the board: the host
    // keeps the window's corner, where the board's coordinates start.)
    static QRect pictureHostFor(QSize window, bool sideBarShown, bool barBelow,
                                const CameraScreenMetrics& metrics = {});
};

CameraScreenLayout layOutCameraScreen(const CameraScreenLayoutInput& input, const CameraScreenMetrics& metrics = {});
