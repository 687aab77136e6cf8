/*
 * Builds the two site addresses from values fixed at build time; the build stops with an error
 * when either one is undefined.
 */
#include "live/WebPageSites.h"

#if !defined(VARDLO_VIDEO_STUDIO_SITE) || !defined(VARDLO_SUPPORT_SITE)
#error "VARDLO_VIDEO_STUDIO_SITE and VARDLO_SUPPORT_SITE are set by CMakeLists.txt"
#endif

WebPageSites WebPageSites::configured() {
    return {QUrl(QStringLiteral(VARDLO_VIDEO_STUDIO_SITE)), QUrl(QStringLiteral(VARDLO_SUPPORT_SITE))};
}
