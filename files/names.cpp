/*
 * Turns name text into file control blocks in the data segment, and finds, opens and loads files
 * through them. parseFileName writes a block and fcbName reads it back in the form the host calls
 * take. Loading a program takes two calls in order: openProgramFile leaves a handle and size in
 * Machine::files, and readProgramFile uses them and closes the handle.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "core/errors.h"
#include "files/files.h"

namespace files {

using core::ErrorCode;
using core::raise;
using core::Machine;

namespace {

constexpr std::uint8_t kCR = 0x0D;

// Names never hold wildcards, drive colons or control characters; nor the
// path separators, so that no name can reach outside its drive's directory.
std::uint8_t fieldCharacter(std::uint8_t c) {
    if (c == '?' || c == '*' || c == ':' || c == '/' || c == '\\' || c < 0x20) raise(ErrorCode::File);
    // Clearing bit 0x20 where 0x40 is set makes 'a' (0x61) 'A' (0x41); digits lack 0x40 and pass
    // unchanged.
    return (c & 0x40) ? static_cast<std::uint8_t>(c & ~0x20) : c;
}

}  // namespace

void parseFileName(Machine& m, std::span<const std::uint8_t> text, std::uint16_t fcb) {
    // Past the end every read gives CR, so the looks ahead below need no bounds checks.
    auto at = [&](std::size_t i) -> std::uint8_t { return i < text.size() ? text[i] : kCR; };
    std::uint8_t drive = currentDrive(m);
    std::size_t i = 0;
    if (at(1) == ':') {
        // The low four bits number the drive: 'B' and 'b' both give 2. A zero result keeps the
        // current drive.
        if ((at(0) & 0x0F) != 0) drive = at(0) & 0x0F;
        i = 2;
    }
    std::array<std::uint8_t, 11> field;
    field.fill(' ');
    std::size_t n = 0;
    bool extension = false;
    for (;; ++i) {
        std::uint8_t c = at(i);
        if (c == '.') {
            ++i;
            extension = true;
            break;
        }
        if (c == kCR || c == ',' || c == ' ') break;
        if (n == 8) raise(ErrorCode::File);
        field[n++] = fieldCharacter(c);
    }
    if (extension) {
        // The extension starts at field[8] however short the name is, so the gap between stays
        // spaces.
        for (n = 8;; ++i) {
            std::uint8_t c = at(i);
            if (c == kCR || c == ',' || c == ' ') break;
            if (n == 11) raise(ErrorCode::File);
            field[n++] = fieldCharacter(c);
        }
    }
    if (field[0] == ' ') raise(ErrorCode::File);
    // Here i rests on the byte that ended the name. A drive after a comma overrides the prefix:
    // "A:DATA,2" selects drive 2.
    if (at(i) == ',' && at(i + 1) >= 0x30 && (at(i + 1) & 0x0F) != 0) drive = at(i + 1) & 0x0F;
    // Nothing is stored until all checks have passed, so a refused name leaves the block as it
    // was.
    m.setData(fcb, drive);
    for (std::size_t k = 0; k < 11; ++k) m.setData(static_cast<std::uint16_t>(fcb + 1 + k), field[k]);
    for (std::size_t k = 12; k < 36; ++k) m.setData(static_cast<std::uint16_t>(fcb + k), 0);
}

host::DosName fcbName(const Machine& m, std::uint16_t fcb) {
    host::DosName name;
    name.drive = m.data(fcb);
    for (std::size_t k = 0; k < 8; ++k) name.name[k] = static_cast<char>(m.data(static_cast<std::uint16_t>(fcb + 1 + k)));
    for (std::size_t k = 0; k < 3; ++k) name.extension[k] = static_cast<char>(m.data(static_cast<std::uint16_t>(fcb + 9 + k)));
    return name;
}

bool fileExists(Machine& m, std::uint16_t fcb) { return !m.host.listFiles(fcbName(m, fcb)).empty(); }

void parseExtensionField(std::span<const std::uint8_t> text, std::array<std::uint8_t, 3>& field) {
    field.fill(' ');
    // Characters past the third are ignored, where parseFileName raises an error.
    for (std::size_t i = 0; i < text.size() && i < field.size(); ++i) {
        const std::uint8_t c = text[i];
        if (c == kCR || c == ',' || c == ' ') break;
        field[i] = fieldCharacter(c);
    }
}

std::uint8_t currentDrive(Machine& m) { return m.host.currentDrive(); }

void selectDrive(Machine& m, std::uint8_t drive) {
    if (drive >= 16) raise(ErrorCode::OutOfBounds);
    // Drive 0 is accepted and leaves the selection alone.
    if (drive != 0) m.host.selectDrive(drive);
}

Opened openProgramFile(Machine& m, std::span<const std::uint8_t> text) {
    std::array<std::uint8_t, kNameTextLimit + 1> word{};
    std::size_t n = 0;
    while (n < text.size() && text[n] > 0x20) {
        if (n == kNameTextLimit) raise(ErrorCode::File);
        word[n] = text[n];
        ++n;
    }
    word[n] = kCR;
    parseFileName(m, std::span<const std::uint8_t>(word.data(), n + 1), kNameFcb);
    // Byte 9 is the first of the extension: a text that brings its own is refused, but "PROG."
    // passes.
    if (m.data(kNameFcb + 9) != ' ') raise(ErrorCode::Type);
    m.setData(kNameFcb + 9, 'Z');
    m.setData(kNameFcb + 10, 'B');
    m.setData(kNameFcb + 11, 'A');
    host::OpenResult opened = m.host.openFile(fcbName(m, kNameFcb));
    if (opened.status != host::HostStatus::Ok) return Opened::No;
    m.files.programFile = opened.handle;
    m.files.programFileSize = opened.size;
    return Opened::Yes;
}

void readProgramFile(Machine& m, std::uint16_t loadOffset) {
    const std::uint32_t size = m.files.programFileSize;
    const host::FileHandle handle = m.files.programFile;
    auto close = [&] {
        m.host.closeFile(handle);
        m.files.programFile = -1;
    };
    // The end includes 1024 bytes beyond the file. Loading 64256 bytes at 256 gives 65536, one too
    // many. The separate size test also stops huge sizes that would wrap this sum.
    const std::uint32_t end = std::uint32_t{loadOffset} + size + 1024;
    if (size >= 65536 - 1024 || end > 0xFFFF) {
        close();
        raise(ErrorCode::MemoryFull);
    }
    try {
        m.memory.fitProgramBlock(end - m.program.programEnd);
    } catch (const core::BasicError&) {
        // The handle must be released here, before the error leaves this function.
        close();
        throw;
    }
    // The program block lies wholly below the top of memory, so the file can
    // be read straight into it.
    std::uint8_t* into = m.space.data(m.memory.programBase() + loadOffset);
    (void)m.host.readAt(handle, 0, std::span<std::uint8_t>(into, size));
    close();
}

}  // namespace files
