#pragma once
#include <QString>

#include <compare>

// The protocol version the camera tells the remote (status 14), and how two
// dotted version texts compare.
namespace RemoteProtocolVersion {

inline constexpr const char* kCurrent = "4.1.0.20";

// Part by part as whole numbers of any length: "1.10" > "1.9", "4.1" ==
// "4.1.0", "01.2" == "1.2". A part reads its leading digits; a part without
// any reads as 0 (so does a missing one).
std::strong_ordering compare(const QString& a, const QString& b);

// Whether a remote of this version is older than the camera's protocol.
bool isOlderThanCurrent(const QString& version);

}  // namespace RemoteProtocolVersion
