#pragma once
#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <optional>

// Which camera to use, from `--camera auto|test|/dev/videoN|FILE` or the
// VARDLO_CAMERA environment variable: auto takes the first V4L2 camera and
// the test pattern when there is none; a path under /dev/ is a V4L2 device;
// any other text is a movie file played as the camera.
class CameraSelection {
public:
    enum class Kind : int { Auto = 0, TestPattern = 1, Device = 2, File = 3 };

    CameraSelection() = default;
    CameraSelection(Kind kind, QString path = {}) : m_kind(kind), m_path(std::move(path)) {}

    Kind kind() const { return m_kind; }
    QString path() const { return m_path; }
    QString toString() const;

    // Empty text is auto. Never fails: every text names something.
    static CameraSelection parse(const QString& text);
    // The last --camera option of the arguments ("--camera X" or
    // "--camera=X"), else the environment value, else auto. A failure, saying
    // why, when --camera has no value.
    static Result<CameraSelection> fromArguments(const QStringList& arguments, const QString& environmentValue);
    // fromArguments with the VARDLO_CAMERA variable of this process.
    static Result<CameraSelection> fromCommandLine(const QStringList& arguments);

    bool operator==(const CameraSelection&) const = default;

private:
    Kind m_kind = Kind::Auto;
    QString m_path;
};
