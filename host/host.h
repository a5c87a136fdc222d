// host/host.h: the platform layer.
// Owns:   nothing of the interpreter's state; it stands where DOS, the BIOS and
//         the machine stood: the console, the printer and auxiliary port, the
//         drives, the I/O ports and machine-code calls.
// Offers: the abstract `Host`, which console/, files/ and startup/ call, and
//         makePosixHost() (host/posix_host.cpp) over the real terminal and file
//         system. Tests pass a fake (host/fake_host.h).
// Only host/ includes operating-system headers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/charset.h"

namespace host {

// A DOS file name as a file control block holds it: upper case, space-filled.
struct DosName {
    std::uint8_t drive = 1;                 // 1 = A:, never 0
    std::array<char, 8> name{};             // space-filled
    std::array<char, 3> extension{};        // space-filled
};

enum class HostStatus : std::uint8_t {
    Ok,
    NotFound,   // no such file, drive or directory: the interpreter says "File"
    IoError,    // the host refused or failed: the interpreter says "Disk"
};

// An open host file. Positions are byte offsets (record size 1).
using FileHandle = std::int32_t;

struct [[nodiscard]] OpenResult {
    HostStatus status;
    FileHandle handle;
    std::uint32_t size;
};

struct [[nodiscard]] ReadResult {
    HostStatus status;
    std::uint32_t count;   // bytes actually read; fewer at the end of the file
};

struct DirectoryEntry {
    DosName name;
    std::uint32_t size = 0;
};

struct HostOptions {
    // Drive letter index 0 = A: ... 15 = P:, each an optional host directory.
    std::array<std::string, 16> drives;
    std::string printerPath;   // channel 1 output
    std::string auxPath;       // channel 2 output and input
    Charset charset = Charset::Auto;
};

enum class KeySource : std::uint8_t { Terminal, Stream };

class Host {
public:
    virtual ~Host() = default;

    // ---- Console -------------------------------------------------------
    // Bytes reach standard output unchanged (or, with code page 437 chosen,
    // drawn bytes as their UTF-8 characters); output is buffered and flushed
    // before any input is read and at exit.
    virtual void consoleWrite(std::uint8_t byte) = 0;
    // The same for a run of bytes; one call where PRINT writes many.
    virtual void consoleWriteBytes(std::span<const std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) consoleWrite(b);
    }
    virtual void flushOutput() = 0;
    // Why console output was lost (a full disk, a closed pipe), once any
    // was; the program ran on regardless, as past a device not ready.
    [[nodiscard]] virtual std::optional<std::string> lostConsoleOutput() const { return std::nullopt; }
    // A key if one is waiting, else nullopt; never blocks. Over a stream
    // (pipe, file) it only ever reports Ctrl-C (0x03) from SIGINT, so typed
    // ahead answers stay for the line editor.
    [[nodiscard]] virtual std::optional<std::uint8_t> pollKey() = 0;
    // Blocks for the next key. LF and CR LF arrive as CR. At the end of a
    // stream it returns nullopt; the caller decides what that means.
    [[nodiscard]] virtual std::optional<std::uint8_t> waitKey() = 0;
    [[nodiscard]] virtual KeySource keySource() const = 0;

    // ---- Printer and auxiliary port ------------------------------------
    virtual void printerWrite(std::uint8_t byte) = 0;
    virtual void auxWrite(std::uint8_t byte) = 0;
    virtual void printerWriteBytes(std::span<const std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) printerWrite(b);
    }
    virtual void auxWriteBytes(std::span<const std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) auxWrite(b);
    }
    // Next byte from the auxiliary input, or nullopt at its end.
    [[nodiscard]] virtual std::optional<std::uint8_t> auxRead() = 0;

    // ---- Drives and files ----------------------------------------------
    [[nodiscard]] virtual std::uint8_t currentDrive() const = 0;  // 1 = A:
    virtual void selectDrive(std::uint8_t drive) = 0;              // 1 = A:
    [[nodiscard]] virtual OpenResult openFile(const DosName&) = 0;
    [[nodiscard]] virtual OpenResult createFile(const DosName&) = 0;  // truncates
    [[nodiscard]] virtual ReadResult readAt(FileHandle, std::uint32_t position,
                                            std::span<std::uint8_t> into) = 0;
    [[nodiscard]] virtual HostStatus writeAt(FileHandle, std::uint32_t position,
                                             std::span<const std::uint8_t> from) = 0;
    [[nodiscard]] virtual HostStatus setLength(FileHandle, std::uint32_t length) = 0;
    virtual void closeFile(FileHandle) = 0;
    [[nodiscard]] virtual HostStatus removeFile(const DosName&) = 0;
    [[nodiscard]] virtual HostStatus renameFile(const DosName& from, const DosName& to) = 0;
    // Files of the drive whose names match the pattern ('?' matches any
    // character), in a stable order.
    [[nodiscard]] virtual std::vector<DirectoryEntry> listFiles(const DosName& pattern) = 0;
    // 0 for a drive that does not exist.
    [[nodiscard]] virtual std::uint64_t freeBytes(std::uint8_t drive) = 0;
    // Whether the drive (1 = A:; 0 = the current one) has a host directory,
    // so that a missing drive can be told from a full one.
    [[nodiscard]] virtual bool hasDrive(std::uint8_t drive) const { return drive <= 16; }
    // Change the drive's current directory, staying inside its host directory.
    [[nodiscard]] virtual HostStatus changeDirectory(std::uint8_t drive, const std::string& path) = 0;

    // ---- Ports and machine code ----------------------------------------
    [[nodiscard]] virtual std::uint8_t portIn(std::uint16_t port) = 0;
    virtual void portOut(std::uint16_t port, std::uint8_t value) = 0;
    // A far call to 8086 code at segment:offset with eight 16-bit registers
    // (AX BX CX DX SI DI BP ES, the order of CALL's register block). No 8086
    // runs here: the routine returns at once, so the registers come back as
    // they were passed. Registers in, registers out is the whole contract, so
    // an 8086 emulation over the address space could stand behind it.
    virtual void farCall(std::uint16_t segment, std::uint16_t offset,
                         std::array<std::uint16_t, 8>& registers) = 0;
};

// The real host over POSIX. Puts the terminal into raw mode when standard
// input is one, and restores it on every way out.
[[nodiscard]] std::unique_ptr<Host> makePosixHost(const HostOptions&);

}  // namespace host
