/*
 * Lists sound capture devices through libavdevice and guesses each device's kind from words in its
 * name and description. The PulseAudio input format is tried first, and ALSA is used only when
 * Pulse lists nothing. fromId() rebuilds an AudioInput from a stored "backend:device" id without
 * asking the backend, so its description is just the device name and its type is judged from that
 * name alone.
 */
#include "platform/camera/AudioInputs.h"

#include "platform/camera/LibAv.h"

extern "C" {
#include <libavdevice/avdevice.h>
}

namespace {
std::vector<AudioInput> listBackend(const char* backend) {
    std::vector<AudioInput> inputs;
    const AVInputFormat* format = av_find_input_format(backend);
    if (!format) return inputs;
    AVDeviceInfoList* list = nullptr;
    if (avdevice_list_input_sources(format, nullptr, nullptr, &list) >= 0 && list) {
        for (int i = 0; i < list->nb_devices; ++i) {
            const AVDeviceInfo* info = list->devices[i];
            // Entries without a device name are skipped.
            if (!info || !info->device_name) continue;
            const QString device = QString::fromUtf8(info->device_name);
            // Monitor sources, which carry what an output plays, and the null device are not
            // microphones.
            if (device.endsWith(QLatin1String(".monitor")) || device == QLatin1String("null")) continue;
            const QString description =
                info->device_description ? QString::fromUtf8(info->device_description) : device;
            // Only the first line of a multi-line description is kept for display, while the type
            // is judged from the whole text.
            inputs.push_back({QString::fromLatin1(backend), device, description.section(QLatin1Char('\n'), 0, 0),
                              AudioInputs::typeOf(device, description)});
        }
    }
    avdevice_free_list_devices(&list);
    return inputs;
}
}  // namespace

std::vector<AudioInput> AudioInputs::list() {
    LibAv::registerDevices();
    std::vector<AudioInput> inputs = listBackend("pulse");
    // ALSA is asked only when Pulse gives nothing, so one list never mixes the two backends.
    if (inputs.empty()) inputs = listBackend("alsa");
    return inputs;
}

AudioPortType AudioInputs::typeOf(const QString& device, const QString& description) {
    // The order of the tests decides ties: a name with both "usb" and "bluetooth" is
    // BluetoothHandsFree, and one with "usb" and "line" is UsbAudio, because earlier matches
    // return first.
    const QString name = (device + QLatin1Char(' ') + description).toLower();
    if (name.contains(QLatin1String("bluez")) || name.contains(QLatin1String("bluetooth")) ||
        name.contains(QLatin1String("handsfree")) || name.contains(QLatin1String("hands-free")))
        return AudioPortType::BluetoothHandsFree;
    if (name.contains(QLatin1String("usb"))) return AudioPortType::UsbAudio;
    if (name.contains(QLatin1String("headset"))) return AudioPortType::HeadsetMicrophone;
    if (name.contains(QLatin1String("line"))) return AudioPortType::LineIn;
    if (name.contains(QLatin1String("built-in")) || name.contains(QLatin1String("internal")) ||
        name.contains(QLatin1String("analog")) || name.contains(QLatin1String("pci")))
        return AudioPortType::BuiltInMicrophone;
    return AudioPortType::Other;
}

std::optional<AudioInput> AudioInputs::fromId(const QString& id) {
    const qsizetype colon = id.indexOf(QLatin1Char(':'));
    // Rejects an id without a colon, with an empty backend (colon first) or with an empty device
    // (colon last). "alsa:hw:1,0" splits at its first colon into "alsa" and "hw:1,0".
    if (colon <= 0 || colon == id.size() - 1) return std::nullopt;
    const QString backend = id.left(colon);
    if (backend != QLatin1String("pulse") && backend != QLatin1String("alsa")) return std::nullopt;
    AudioInput input;
    input.backend = backend;
    input.device = id.mid(colon + 1);
    input.description = input.device;
    input.type = typeOf(input.device, QString());
    return input;
}
