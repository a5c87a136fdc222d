// host/fake_host.cpp: the test host.
#include "host/fake_host.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include <stdlib.h>

#include "host/drives.h"
#include "host/ports.h"

namespace host {

namespace {

// Fails by throwing, so a FakeHost is never built without a directory. mkdtemp overwrites the six
// X's in place, which is why the pattern is a mutable string and why that same string is the
// result.
std::string makeTemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zbhost-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("FakeHost: cannot make a temporary directory");
    }
    return pattern;
}

// Fills index 0 for A and 1 for B with directories that must exist before the drive table uses
// them. The other fourteen entries stay empty strings, which stand for drives without a host
// directory.
std::array<std::string, 16> driveRoots(const std::string& root) {
    std::array<std::string, 16> roots;
    for (char letter : {'A', 'B'}) {
        std::string path = root + "/" + letter;
        std::filesystem::create_directory(path);
        roots[static_cast<std::size_t>(letter - 'A')] = path;
    }
    return roots;
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here. m_root
// has to stay declared ahead of m_drives, because driveRoots creates its directories inside it.
FakeHost::FakeHost(std::string keys, KeySource source)
    : m_keys(std::move(keys)),
      m_source(source),
      m_root(makeTemporaryDirectory()),
      m_drives(std::make_unique<DriveTable>(driveRoots(m_root))),
      m_ports(std::make_unique<PortSpace>()) {}

FakeHost::~FakeHost() {
    // The drive table is destroyed first, while the directories it works on still exist.
    m_drives.reset();
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor. The result is dropped, so a failure leaves the directory behind.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

std::string FakeHost::drivePath(std::uint8_t drive) const {
    // Drive 0 is not taken as the current drive here; it gives "" like any number above 2. For
    // drive 2, 'A' + 2 - 1 is 'B'.
    if (drive < 1 || drive > 2) return {};
    return m_root + "/" + static_cast<char>('A' + drive - 1);
}

void FakeHost::writeHostFile(std::uint8_t drive, const std::string& hostName,
                             std::string_view contents) {
    std::ofstream out(drivePath(drive) + "/" + hostName, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

std::optional<std::string> FakeHost::readHostFile(std::uint8_t drive,
                                                  const std::string& hostName) const {
    std::ifstream in(drivePath(drive) + "/" + hostName, std::ios::binary);
    // A file that cannot be opened gives nullopt, while an empty one gives an empty string.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::uint8_t> FakeHost::pollKey() {
    // Pending interrupts come before scripted keys, and each call uses up one.
    if (m_interrupts > 0) {
        --m_interrupts;
        return std::uint8_t{0x03};
    }
    // Over a stream the script is left untouched, so its bytes are still there for waitKey.
    if (m_source == KeySource::Stream || m_keyNext >= m_keys.size()) return std::nullopt;
    return static_cast<std::uint8_t>(m_keys[m_keyNext++]);
}

std::optional<std::uint8_t> FakeHost::waitKey() {
    if (m_interrupts > 0) {
        --m_interrupts;
        return std::uint8_t{0x03};
    }
    // Over a stream a byte may yield no key from the translator, so the loop feeds it further
    // bytes until one does. A used-up script gives nullopt instead of blocking, and keys added
    // later by typeKeys continue from the same index.
    while (m_keyNext < m_keys.size()) {
        auto byte = static_cast<std::uint8_t>(m_keys[m_keyNext++]);
        if (m_source == KeySource::Terminal) return byte;
        if (auto key = m_lineEnds.feed(byte)) return key;
    }
    return std::nullopt;
}

std::optional<std::uint8_t> FakeHost::auxRead() {
    if (m_auxNext >= m_auxInput.size()) return std::nullopt;
    return static_cast<std::uint8_t>(m_auxInput[m_auxNext++]);
}

std::uint8_t FakeHost::currentDrive() const { return m_drives->currentDrive(); }
void FakeHost::selectDrive(std::uint8_t drive) { m_drives->selectDrive(drive); }
bool FakeHost::hasDrive(std::uint8_t drive) const { return m_drives->hasDrive(drive); }
OpenResult FakeHost::openFile(const DosName& name) { return m_drives->openFile(name); }
OpenResult FakeHost::createFile(const DosName& name) { return m_drives->createFile(name); }
ReadResult FakeHost::readAt(FileHandle handle, std::uint32_t position, std::span<std::uint8_t> into) {
    // Logged before the call with the size asked for, so failed and short reads appear too: a
    // 128-byte request that finds 100 bytes is recorded as 128.
    m_transfers.push_back({Transfer::Read, handle, position, static_cast<std::uint32_t>(into.size())});
    return m_drives->readAt(handle, position, into);
}
HostStatus FakeHost::writeAt(FileHandle handle, std::uint32_t position,
                             std::span<const std::uint8_t> from) {
    m_transfers.push_back({Transfer::Write, handle, position, static_cast<std::uint32_t>(from.size())});
    return m_drives->writeAt(handle, position, from);
}
HostStatus FakeHost::setLength(FileHandle handle, std::uint32_t length) {
    m_transfers.push_back({Transfer::SetLength, handle, length, 0});
    return m_drives->setLength(handle, length);
}
void FakeHost::closeFile(FileHandle handle) { m_drives->closeFile(handle); }
HostStatus FakeHost::removeFile(const DosName& name) { return m_drives->removeFile(name); }
HostStatus FakeHost::renameFile(const DosName& from, const DosName& to) {
    return m_drives->renameFile(from, to);
}
std::vector<DirectoryEntry> FakeHost::listFiles(const DosName& pattern) {
    return m_drives->listFiles(pattern);
}
std::uint64_t FakeHost::freeBytes(std::uint8_t drive) { return m_drives->freeBytes(drive); }
HostStatus FakeHost::changeDirectory(std::uint8_t drive, const std::string& path) {
    return m_drives->changeDirectory(drive, path);
}

std::uint8_t FakeHost::portIn(std::uint16_t port) { return m_ports->in(port); }
void FakeHost::portOut(std::uint16_t port, std::uint8_t value) { m_ports->out(port, value); }

}  // namespace host
