#pragma once
#include <QUrl>

// The web sites the live web page screen reads from: the video platform's
// studio site (its live page is "/channel/UC/livestreaming") and our support
// site (the instruction text is "/livestreaming/fb_live_instructions.txt").
// Both are set when building (VARDLO_VIDEO_STUDIO_SITE, VARDLO_SUPPORT_SITE);
// tests give their own.
struct WebPageSites {
    QUrl studioSite;
    QUrl supportSite;

    static WebPageSites configured();
};
