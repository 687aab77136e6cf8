#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The NAL units of Annex B data in order: the bytes after each start code
// (00 00 01 or 00 00 00 01) up to the next, without the zero bytes that pad a
// unit before the next start code. Bytes before the first start code and
// empty units are left out; the last unit keeps its bytes to the end.
std::vector<std::span<const uint8_t>> annexBUnits(const uint8_t* data, size_t size);
