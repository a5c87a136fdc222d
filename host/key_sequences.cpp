#include "host/key_sequences.h"

#include <algorithm>

namespace host {

namespace {

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// ESC [ parameters intermediates final, or ESC O and one byte: the forms a
// terminal sends for a key. Returns the length, 0 while incomplete, or -1
// when the bytes are no such sequence.
long controlSequenceLength(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2) return 0;
    if (bytes[1] == 'O') return bytes.size() < 3 ? 0 : (bytes[2] >= 0x40 && bytes[2] <= 0x7E ? 3 : -1);
    if (bytes[1] != '[') return -1;
    std::size_t i = 2;
    while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
    while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
    if (i == bytes.size()) return 0;
    return bytes[i] >= 0x40 && bytes[i] <= 0x7E ? static_cast<long>(i + 1) : -1;
}

}  // namespace

SequenceResult matchKeySequence(std::span<const std::uint8_t> bytes) {
    bool prefix = false;
    for (const KeySequence& k : kKeySequences) {
        if (startsWith(bytes, k.bytes)) return {SequenceMatch::Key, k.bytes.size(), k.scanCode};
        if (bytes.size() < k.bytes.size() && startsWith(std::span(bytes), k.bytes.substr(0, bytes.size())))
            prefix = true;
    }
    if (prefix) return {SequenceMatch::Prefix, 0, 0};
    const long length = controlSequenceLength(bytes);
    if (length == 0) return {SequenceMatch::Prefix, 0, 0};
    if (length > 0) return {SequenceMatch::Unknown, static_cast<std::size_t>(length), 0};
    return {SequenceMatch::LoneEscape, 1, 0};
}

}  // namespace host
