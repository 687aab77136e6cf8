#pragma once
#include <QString>

// Makes a socket path ready for the loopback link's server without taking
// anything from anyone: a socket left by a process that died is removed; a
// socket another camera answers on, and any file that is not a socket, are
// left alone and refused.
namespace LoopbackSocketClaim {

// Empty when `path` may be listened on now; else why not, in the user's words.
QString claim(const QString& path);

// The file a QLocalServer listening on `name` uses.
QString fullPath(const QString& name);

}  // namespace LoopbackSocketClaim
