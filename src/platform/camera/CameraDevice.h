#pragma once
#include <QString>
#include <functional>
#include <memory>

class CameraSource;

// One camera that can be opened: a V4L2 device, a movie file or the built-in
// test pattern, with the position it plays (1 back, 2 front, 0 neither).
class CameraDevice {
public:
    enum class Kind : int { TestPattern = 0, Video4Linux = 1, File = 2, Custom = 3 };
    using Opener = std::function<std::unique_ptr<CameraSource>()>;

    CameraDevice(Kind kind, QString path, QString label, int position)
        : m_kind(kind), m_path(std::move(path)), m_label(std::move(label)), m_position(position) {}
    static CameraDevice testPattern(int position);
    // The test pattern from a source the caller makes: tests that hand the
    // pictures over one by one instead of on the machine's clock.
    static CameraDevice testPattern(int position, Opener open);
    // A camera whose source `opener` makes (tests use it for cameras that are
    // slow to open or fail).
    static CameraDevice custom(QString label, int position, Opener opener);

    Kind kind() const { return m_kind; }
    QString path() const { return m_path; }  // empty for the test pattern
    QString label() const { return m_label; }
    int position() const { return m_position; }
    void setPosition(int position) { m_position = position; }

    // A new, stopped source for this device.
    std::unique_ptr<CameraSource> open() const;

    bool operator==(const CameraDevice&) const = default;

private:
    Kind m_kind;
    QString m_path;
    QString m_label;
    int m_position;
    std::shared_ptr<const Opener> m_opener;  // null: open() picks the source by kind
};
