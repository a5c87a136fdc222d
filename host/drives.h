// host/drives.h: DOS drives over host directories, shared by the POSIX host
// and the test fake. Internal to host/.
//
// A drive is a host directory; its current directory is a path of
// subdirectory names below it, kept as found on the host and never above it.
// A DOS name reaches a host file only by matching the 8.3 form of an entry
// actually listed in that directory, so no name can lead elsewhere: bytes
// that a host path would read as structure ('/', '\\', NUL and the other
// control bytes, '?', '*', ':') make a name that matches nothing. Symbolic
// links are not listed, opened, created through or entered, so none can
// lead out of the drive's tree either.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace host {

// The 11 bytes of name and extension, space-filled, upper case: the key by
// which DOS names and host names are compared.
using NameKey = std::array<char, 11>;

// The key of a host file name that is a valid 8.3 DOS name: one to eight
// name bytes, then optionally '.' and up to three extension bytes (a second
// '.' may stand in the extension, as a DOS name can hold one there), or
// nullopt.
[[nodiscard]] std::optional<NameKey> keyOfHostName(std::string_view hostName);
// The key of a DOS name, or nullopt when it holds bytes no host name may
// hold or has an empty name field.
[[nodiscard]] std::optional<NameKey> keyOfDosName(const DosName&);

class DriveTable {
public:
    explicit DriveTable(const std::array<std::string, 16>& roots);
    ~DriveTable();
    DriveTable(const DriveTable&) = delete;
    DriveTable& operator=(const DriveTable&) = delete;

    [[nodiscard]] std::uint8_t currentDrive() const { return m_current; }
    // A drive without a host directory is not selected (DOS leaves the
    // current drive as it was).
    void selectDrive(std::uint8_t drive);
    [[nodiscard]] bool hasDrive(std::uint8_t drive) const;

    [[nodiscard]] OpenResult openFile(const DosName&);
    [[nodiscard]] OpenResult createFile(const DosName&);
    [[nodiscard]] ReadResult readAt(FileHandle, std::uint32_t position, std::span<std::uint8_t> into);
    [[nodiscard]] HostStatus writeAt(FileHandle, std::uint32_t position,
                                     std::span<const std::uint8_t> from);
    [[nodiscard]] HostStatus setLength(FileHandle, std::uint32_t length);
    void closeFile(FileHandle);
    [[nodiscard]] HostStatus removeFile(const DosName&);
    [[nodiscard]] HostStatus renameFile(const DosName& from, const DosName& to);
    [[nodiscard]] std::vector<DirectoryEntry> listFiles(const DosName& pattern);
    [[nodiscard]] std::uint64_t freeBytes(std::uint8_t drive);
    [[nodiscard]] HostStatus changeDirectory(std::uint8_t drive, const std::string& path);

    // The host directory that is the drive's current directory ("" when the
    // drive does not exist).
    [[nodiscard]] std::string currentHostDirectory(std::uint8_t drive) const;

    // DISKFREE on a host disk of many gigabytes reports what the largest
    // DOS drive could: 65,535 clusters of 32 KB.
    static constexpr std::uint64_t kFreeBytesCap = 65535ull * 32768ull;
    static constexpr int kHandleCount = 64;

private:
    struct Found {
        HostStatus status;
        std::string hostName;   // the directory entry, as on the host
        std::uint32_t size = 0;
    };
    struct Listing {
        HostStatus status;
        std::vector<DirectoryEntry> entries;   // key order
        std::vector<std::string> hostNames;    // parallel to entries
    };

    [[nodiscard]] std::uint8_t resolve(std::uint8_t drive) const;
    // The regular files of the drive's current directory whose keys match
    // the pattern ('?' matches any byte), one per key, in key order.
    [[nodiscard]] Listing list(std::uint8_t drive, const NameKey& pattern) const;
    [[nodiscard]] Found find(const DosName&) const;
    [[nodiscard]] OpenResult adopt(int fd);
    [[nodiscard]] int descriptor(FileHandle) const;

    std::array<std::string, 16> m_roots;
    std::array<std::vector<std::string>, 16> m_paths;   // current directory per drive
    std::uint8_t m_current = 1;
    std::array<int, kHandleCount> m_handles;
};

}  // namespace host
