#pragma once

// Notifications of the main camera screen's widget registry (UIEngine). The
// object is the button (a QObject*) that was used.
inline constexpr const char* kEngineToggleAudio = "kEngineToggleAudio";
inline constexpr const char* kEngineToggleCameraZoom = "kEngineToggleCameraZoom";
inline constexpr const char* kEngineSettingsActionNotification = "kEngineSettingsActionNotification";
