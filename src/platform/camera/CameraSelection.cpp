/*
 * Turns camera selections to and from text and reads them from program arguments, falling back to
 * an environment value.
 */
#include "platform/camera/CameraSelection.h"

#include <QObject>

QString CameraSelection::toString() const {
    switch (m_kind) {
    // Device and File selections print as their path, Auto as "auto" and TestPattern as "test".
    case Kind::Auto: return QStringLiteral("auto");
    case Kind::TestPattern: return QStringLiteral("test");
    case Kind::Device:
    case Kind::File: return m_path;
    }
    return {};
}

CameraSelection CameraSelection::parse(const QString& text) {
    const QString value = text.trimmed();
    // Matching ignores case and surrounding spaces, so " Test " selects the test pattern. Any text
    // that is not auto, test or under /dev/ becomes a file.
    if (value.isEmpty() || value.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) return {};
    if (value.compare(QLatin1String("test"), Qt::CaseInsensitive) == 0) return {Kind::TestPattern};
    if (value.startsWith(QLatin1String("/dev/"))) return {Kind::Device, value};
    return {Kind::File, value};
}

Result<CameraSelection> CameraSelection::fromArguments(const QStringList& arguments, const QString& environmentValue) {
    static const QString kOption = QStringLiteral("--camera");
    std::optional<QString> chosen;
    // The scan does not stop at a match, so the last option wins: for "--camera test
    // --camera=/dev/video2" the result is Device /dev/video2. A bare --camera takes the following
    // argument whatever it holds.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == kOption) {
            if (i + 1 >= arguments.size())
                return Result<CameraSelection>::failure(
                    QObject::tr("--camera needs a value: auto, test, a /dev/video device or a movie file"));
            chosen = arguments[++i];
        } else if (argument.startsWith(kOption + QLatin1Char('='))) {
            chosen = argument.mid(kOption.size() + 1);
        }
    }
    // The environment value is parsed only when no option was given, and an empty one means auto.
    return parse(chosen.value_or(environmentValue));
}

Result<CameraSelection> CameraSelection::fromCommandLine(const QStringList& arguments) {
    return fromArguments(arguments, qEnvironmentVariable("VARDLO_CAMERA"));
}
