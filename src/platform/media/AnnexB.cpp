/*
 * Splits Annex B data into NAL units by scanning byte by byte for start codes. The spans point
 * into the caller's buffer, which must outlive the result.
 */
#include "platform/media/AnnexB.h"

namespace {

// The length of the start code at `at`; 0 when there is none.
size_t startCodeAt(const uint8_t* data, size_t size, size_t at) {
    // The three-byte form is tried first; 00 00 00 01 fails it at the third byte and then matches
    // the four-byte form.
    if (at + 3 <= size && data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 1) return 3;
    if (at + 4 <= size && data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 0 && data[at + 3] == 1) return 4;
    return 0;
}

}  // namespace

std::vector<std::span<const uint8_t>> annexBUnits(const uint8_t* data, size_t size) {
    std::vector<std::span<const uint8_t>> units;
    size_t i = 0;
    size_t length = 0;
    while (i < size && (length = startCodeAt(data, size, i)) == 0) ++i;
    while (i < size) {
        const size_t begin = i + length;
        size_t end = begin;
        size_t next = 0;
        while (end < size && (next = startCodeAt(data, size, end)) == 0) ++end;
        size_t trimmed = end;
        while (trimmed > begin && data[trimmed - 1] == 0 && end < size) --trimmed;  // trailing zero bytes
        if (trimmed > begin) units.emplace_back(data + begin, trimmed - begin);
        i = end;
        length = next;
    }
    return units;
}
