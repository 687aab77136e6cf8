#pragma once
#include <QString>
#include <cstdint>

// What the live session gives the streaming engine.

struct AudioEncoderSettings {
    int channels = 2;
    double sampleRate = 44100.0;
    int bitRate = 96000;
    QString manufacturer;  // encoder maker code; FFmpeg's AAC encoder is used whatever it says
};

struct VideoEncoderSettings {
    QString pixelFormat = "420v";  // of the input; frames arrive as I420 whatever it says
    int limit = 0;
    QString codec = "avc1";        // only H.264 travels over RTMP here
    QString profile = "baseline";  // baseline, main or high; the level is automatic
    int width = 1280;
    int height = 720;
    double frameRate = 30.0;
    int maxKeyFrameInterval = 60;  // frames
    int bitRate = 2500000;
};

// Authentication types, numbered as the accounts number them.
enum class StreamAuthType : int { None = 0, Llnw = 1, Periscope = 2, RtmpAdobe = 3, AkamaiAdobe = 4 };

struct ConnectionSettings {
    QString url;
    int mode = 0;      // 0: RTMP publishing, the only mode
    int authType = 0;  // a StreamAuthType number
    QString username;
    QString password;
};

// Connection states and the status that comes with state Disconnected.
enum class ConnectionState : int { Created = 0, Connected = 1, SettingUp = 2, Publishing = 3, Disconnected = 4 };
enum class ConnectionStatus : int { Closed = 0, ConnectionFailed = 1, AuthenticationFailed = 2, Lost = 3 };
