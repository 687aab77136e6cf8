#pragma once
#include <QString>
#include <memory>

class QWebEngineProfile;

// The live page's browser profile, on disk in `folder` (the program's
// AppPaths::webProfileDir()): its cookies, session ones too, and its site
// storage, so the page's sign-in lasts from one run to the next and through
// every new screen the page gets. The folder is the user's alone. One
// profile per folder at a time. GUI thread.
std::unique_ptr<QWebEngineProfile> makeLivePageProfile(const QString& folder);

// Whether this process still holds a file of the profile's folder open: a
// profile that went writes its stores out (the cookies among them) and
// closes them shortly after, in the engine's own threads.
bool livePageStorageInUse(const QString& folder);
