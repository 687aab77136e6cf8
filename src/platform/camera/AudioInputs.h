#pragma once
#include <QString>
#include <optional>
#include <vector>

// Kinds of microphone, for the preferred-input choice.
enum class AudioPortType : int {
    BuiltInMicrophone = 0,
    HeadsetMicrophone = 1,
    BluetoothHandsFree = 2,
    LineIn = 3,
    UsbAudio = 4,
    Other = 5,
};

// One sound input the system offers, read through libavdevice.
struct AudioInput {
    QString backend;      // "pulse" or "alsa" (libavdevice input format)
    QString device;       // the backend's own name for it
    QString description;  // for people
    AudioPortType type = AudioPortType::Other;

    // "backend:device", what CameraSource::setAudioInput() takes.
    QString id() const { return backend + QLatin1Char(':') + device; }
};

class AudioInputs {
public:
    // The inputs of the sound server (PulseAudio/PipeWire) when one runs, else
    // the ALSA capture devices; empty without either. Monitors of outputs are
    // left out.
    static std::vector<AudioInput> list();
    // The kind of an input, judged from its name and description.
    static AudioPortType typeOf(const QString& device, const QString& description);
    // Splits an id into backend and device; nothing for an id of another form.
    static std::optional<AudioInput> fromId(const QString& id);
};
