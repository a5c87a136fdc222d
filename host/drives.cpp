// host/drives.cpp: DOS drives, names and files over host directories.
#include "host/drives.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace host {

namespace {

// Changes only ASCII letters, whatever the locale; bytes from 0x80 up stay as they are.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A byte that may stand in a name or extension field. Everything that a
// host path or a DOS wildcard would give a meaning is refused.
bool isNameByte(char c) {
    // Unsigned, or on a platform with signed char the bytes from 0x80 up would be negative and
    // fail the next test.
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
    // strchr also finds the terminating NUL, but a NUL byte was refused above.
    return std::strchr("/\\?*:.", c) == nullptr;
}

// Names are split at their first dot, so a later dot belongs to the extension: A.B.C has the
// extension "B.C".
bool isExtensionByte(char c) { return c == '.' || isNameByte(c); }

// A field without its trailing spaces.
std::string_view trimmed(const char* field, std::size_t width) {
    std::size_t length = width;
    while (length > 0 && field[length - 1] == ' ') --length;
    // A view into the caller's field, which must outlive it. A field of spaces gives an empty
    // view.
    return {field, length};
}

// The upper-case spelling of a key: "README  TXT" gives README.TXT, and a blank extension gives no
// dot.
std::string hostNameOfKey(const NameKey& key) {
    std::string name(trimmed(key.data(), 8));
    std::string_view extension = trimmed(key.data() + 8, 3);
    if (!extension.empty()) {
        name += '.';
        name += extension;
    }
    return name;
}

DosName dosNameOfKey(std::uint8_t drive, const NameKey& key) {
    DosName name;
    name.drive = drive;
    std::copy_n(key.begin(), 8, name.name.begin());
    std::copy_n(key.begin() + 8, 3, name.extension.begin());
    return name;
}

// DOS sizes have 32 bits, so a 5 GiB file is reported as 4294967295 bytes rather than wrapping to
// a small number.
std::uint32_t clampSize(off_t size) {
    if (size < 0) return 0;
    if (static_cast<unsigned long long>(size) > UINT32_MAX) return UINT32_MAX;
    return static_cast<std::uint32_t>(size);
}

HostStatus statusOfErrno(int error) {
    return (error == ENOENT || error == ENOTDIR) ? HostStatus::NotFound : HostStatus::IoError;
}

bool matchesPattern(const NameKey& key, const NameKey& pattern) {
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (pattern[i] != '?' && pattern[i] != key[i]) return false;
    }
    return true;
}

std::string joinPath(const std::string& directory, const std::string& name) {
    return directory + "/" + name;
}

}  // namespace

// The DOS key of a host name, or nothing when the name does not fit 8.3. "readme.txt" gives
// "README  TXT". Names that fail here do not show up in listings and cannot be opened, since long
// names are not shortened.
std::optional<NameKey> keyOfHostName(std::string_view hostName) {
    std::size_t dot = hostName.find('.');
    std::string_view base = hostName.substr(0, dot);
    std::string_view extension =
        dot == std::string_view::npos ? std::string_view{} : hostName.substr(dot + 1);
    // An empty base refuses names that start with a dot, including the "." and ".." entries of
    // each directory.
    if (base.empty() || base.size() > 8 || extension.size() > 3) return std::nullopt;
    // "NAME." would get the same key as "NAME" and could not be turned back into its own host
    // name.
    if (dot != std::string_view::npos && extension.empty()) return std::nullopt;
    NameKey key;
    key.fill(' ');
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (!isNameByte(base[i])) return std::nullopt;
        key[i] = upper(base[i]);
    }
    for (std::size_t i = 0; i < extension.size(); ++i) {
        if (!isExtensionByte(extension[i])) return std::nullopt;
        key[8 + i] = upper(extension[i]);
    }
    return key;
}

// Takes no wildcards: '?' and '*' are refused, as are spaces inside a field. find() depends on
// this when it uses the key as a pattern.
std::optional<NameKey> keyOfDosName(const DosName& dos) {
    std::string_view base = trimmed(dos.name.data(), dos.name.size());
    std::string_view extension = trimmed(dos.extension.data(), dos.extension.size());
    if (base.empty()) return std::nullopt;
    NameKey key;
    key.fill(' ');
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (!isNameByte(base[i])) return std::nullopt;
        key[i] = upper(base[i]);
    }
    for (std::size_t i = 0; i < extension.size(); ++i) {
        if (!isExtensionByte(extension[i])) return std::nullopt;
        key[8 + i] = upper(extension[i]);
    }
    return key;
}

DriveTable::DriveTable(const std::array<std::string, 16>& roots) : m_roots(roots) {
    // -1 marks a free slot; adopt and descriptor both rely on it.
    m_handles.fill(-1);
}

DriveTable::~DriveTable() {
    for (int& fd : m_handles) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

// Turns a DOS drive number into 1 to 16 for A to P, with 0 standing for the current drive. The
// result 0 means no such drive, so callers must test it before they index with d - 1.
std::uint8_t DriveTable::resolve(std::uint8_t drive) const {
    if (drive == 0) drive = m_current;
    if (drive < 1 || drive > 16 || m_roots[drive - 1].empty()) return 0;
    return drive;
}

bool DriveTable::hasDrive(std::uint8_t drive) const { return resolve(drive) != 0; }

void DriveTable::selectDrive(std::uint8_t drive) {
    // An unknown drive is ignored and the current one stays.
    if (drive != 0 && resolve(drive) != 0) m_current = drive;
}

std::string DriveTable::currentHostDirectory(std::uint8_t drive) const {
    std::uint8_t d = resolve(drive);
    if (d == 0) return {};
    std::string path = m_roots[d - 1];
    // The components are host spellings stored by changeDirectory, not DOS keys, so they can be
    // joined without another search.
    for (const std::string& component : m_paths[d - 1]) path = joinPath(path, component);
    return path;
}

// Reads the directory, keeps regular files whose key matches, sorts them and drops duplicates.
// entries and hostNames grow together, so the same index in both is the same file.
DriveTable::Listing DriveTable::list(std::uint8_t drive, const NameKey& pattern) const {
    Listing listing{HostStatus::Ok, {}, {}};
    std::uint8_t d = resolve(drive);
    if (d == 0) {
        listing.status = HostStatus::NotFound;
        return listing;
    }
    // The directory is reached by its resolved number, so drive 0 and the current drive's own
    // number give the same listing.
    DIR* directory = ::opendir(currentHostDirectory(d).c_str());
    if (directory == nullptr) {
        listing.status = statusOfErrno(errno);
        return listing;
    }
    struct Candidate {
        NameKey key;
        bool exact;   // the host name is already the upper-case form
        std::string hostName;
        std::uint32_t size;
    };
    std::vector<Candidate> candidates;
    while (dirent* entry = ::readdir(directory)) {
        std::string_view hostName = entry->d_name;
        auto key = keyOfHostName(hostName);
        // Only the entries asked for are looked at closely: a drive can be
        // a large host directory.
        if (!key || !matchesPattern(*key, pattern)) continue;
        struct stat info {};
        // The entry may have vanished since readdir; it is then left out. Links are not followed,
        // so the next test drops them.
        if (::fstatat(::dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode)) continue;
        // The host name is copied, because the view points into the dirent, which the next readdir
        // may overwrite.
        candidates.push_back({*key, hostName == hostNameOfKey(*key), std::string(hostName),
                              clampSize(info.st_size)});
    }
    ::closedir(directory);
    // Two host names that differ only in case are one DOS name: the one
    // already in upper case wins, else the first in byte order.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // Sorting by key puts the spellings of one DOS name side by side. With Readme.txt,
        // readme.txt and README.TXT, the last comes first because it is exact, then Readme.txt, as
        // 'R' sorts before 'r'.
        if (a.key != b.key) return a.key < b.key;
        if (a.exact != b.exact) return a.exact;
        return a.hostName < b.hostName;
    });
    for (const Candidate& candidate : candidates) {
        // Comparing with the last entry is enough, since equal keys are neighbours and the
        // preferred spelling came first.
        if (!listing.entries.empty()) {
            const DosName& last = listing.entries.back().name;
            if (std::equal(last.name.begin(), last.name.end(), candidate.key.begin()) &&
                std::equal(last.extension.begin(), last.extension.end(), candidate.key.begin() + 8)) {
                continue;
            }
        }
        listing.entries.push_back({dosNameOfKey(d, candidate.key), candidate.size});
        listing.hostNames.push_back(candidate.hostName);
    }
    return listing;
}

// Gives the host spelling and size of a DOS name. Tries the upper-case spelling with one fstatat,
// and reads the whole directory only when that fails.
DriveTable::Found DriveTable::find(const DosName& dos) const {
    auto key = keyOfDosName(dos);
    if (!key) return {HostStatus::NotFound, {}, 0};
    // The upper-case host name, where it is a regular file, is the one a
    // listing would choose (it wins over every other case of the name), so
    // a name this system created is found without reading the directory.
    if (const std::uint8_t d = resolve(dos.drive); d != 0) {
        std::string hostName = hostNameOfKey(*key);
        struct stat info {};
        if (keyOfHostName(hostName) == key &&
            ::fstatat(AT_FDCWD, joinPath(currentHostDirectory(d), hostName).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            return {HostStatus::Ok, std::move(hostName), clampSize(info.st_size)};
    }
    // A key never holds '?', so as a pattern it matches only itself.
    Listing listing = list(dos.drive, *key);
    // A directory that cannot be read keeps its own status, so createFile can tell an I/O error
    // from a missing file.
    if (listing.status != HostStatus::Ok) return {listing.status, {}, 0};
    if (listing.entries.empty()) return {HostStatus::NotFound, {}, 0};
    return {HostStatus::Ok, listing.hostNames.front(), listing.entries.front().size};
}

// Takes ownership of fd: it ends up in the first free slot, whose index becomes the handle, or it
// is closed here. Callers must not close it themselves.
OpenResult DriveTable::adopt(int fd) {
    for (std::size_t i = 0; i < m_handles.size(); ++i) {
        if (m_handles[i] >= 0) continue;
        struct stat info {};
        // On failure the slot is still free, and the code below the loop closes fd.
        if (::fstat(fd, &info) != 0) break;
        m_handles[i] = fd;
        return {HostStatus::Ok, static_cast<FileHandle>(i), clampSize(info.st_size)};
    }
    ::close(fd);
    return {HostStatus::IoError, -1, 0};
}

// Gives -1 for a handle out of range and for a free slot alike, so callers need one test.
int DriveTable::descriptor(FileHandle handle) const {
    if (handle < 0 || handle >= kHandleCount) return -1;
    return m_handles[static_cast<std::size_t>(handle)];
}

OpenResult DriveTable::openFile(const DosName& dos) {
    Found found = find(dos);
    if (found.status != HostStatus::Ok) return {found.status, -1, 0};
    std::string path = joinPath(currentHostDirectory(dos.drive), found.hostName);
    // O_NOFOLLOW keeps links out even if the name became one after find() looked.
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    // A file the host keeps read-only can still be read; writes to it then
    // fail as a disk error.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // Opened for reading only, the handle works in readAt, while writeAt gets IoError from
        // pwrite.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    }
    if (fd < 0) return {statusOfErrno(errno), -1, 0};
    return adopt(fd);
}

OpenResult DriveTable::createFile(const DosName& dos) {
    auto key = keyOfDosName(dos);
    if (!key) return {HostStatus::NotFound, -1, 0};
    Found found = find(dos);
    if (found.status == HostStatus::IoError) return {HostStatus::IoError, -1, 0};
    // find() answers NotFound both for a missing file and for a missing drive; only the first may
    // go on to create one.
    if (found.status == HostStatus::NotFound && !hasDrive(dos.drive)) {
        return {HostStatus::NotFound, -1, 0};
    }
    // An existing file of the same name in another case is the same DOS
    // file: it is emptied rather than joined by a second one.
    std::string hostName = found.status == HostStatus::Ok ? found.hostName : hostNameOfKey(*key);
    std::string path = joinPath(currentHostDirectory(dos.drive), hostName);
    // A name no listing shows (a symbolic link) is never created through.
    const int exclusive = found.status == HostStatus::Ok ? 0 : O_EXCL;
    // O_TRUNC empties a file that exists. For a new name O_EXCL makes the open fail if anything
    // already stands there, such as a directory or a link that find() does not report.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | exclusive, 0666);
    if (fd < 0) return {statusOfErrno(errno), -1, 0};
    return adopt(fd);
}

// Reads until the span is full or the file ends. Each pread names its own offset, so the
// descriptor's file position plays no part and calls may come in any order.
ReadResult DriveTable::readAt(FileHandle handle, std::uint32_t position,
                              std::span<std::uint8_t> into) {
    int fd = descriptor(handle);
    if (fd < 0) return {HostStatus::IoError, 0};
    std::size_t done = 0;
    while (done < into.size()) {
        ssize_t n = ::pread(fd, into.data() + done, into.size() - done,
                            static_cast<off_t>(position) + static_cast<off_t>(done));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // The end of the file is not an error: the result is Ok with a count below the size asked
        // for, or 0 when position is at or past the end.
        if (n == 0) break;
        if (errno == EINTR) continue;
        return {HostStatus::IoError, static_cast<std::uint32_t>(done)};
    }
    return {HostStatus::Ok, static_cast<std::uint32_t>(done)};
}

// Writes the whole span or reports IoError, in which case part of it may already be in the file.
// Writing past the end lengthens the file, and the gap reads as zeros.
HostStatus DriveTable::writeAt(FileHandle handle, std::uint32_t position,
                               std::span<const std::uint8_t> from) {
    int fd = descriptor(handle);
    if (fd < 0) return HostStatus::IoError;
    std::size_t done = 0;
    while (done < from.size()) {
        ssize_t n = ::pwrite(fd, from.data() + done, from.size() - done,
                             static_cast<off_t>(position) + static_cast<off_t>(done));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return HostStatus::IoError;
    }
    return HostStatus::Ok;
}

// Cuts the file, or lengthens it with zero bytes, to exactly length.
HostStatus DriveTable::setLength(FileHandle handle, std::uint32_t length) {
    int fd = descriptor(handle);
    if (fd < 0) return HostStatus::IoError;
    while (::ftruncate(fd, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR) return HostStatus::IoError;
    }
    return HostStatus::Ok;
}

void DriveTable::closeFile(FileHandle handle) {
    // A handle that is out of range or already free is ignored.
    if (descriptor(handle) < 0) return;
    ::close(m_handles[static_cast<std::size_t>(handle)]);
    // Frees the slot, so a later adopt may give out the same handle number for another file.
    m_handles[static_cast<std::size_t>(handle)] = -1;
}

HostStatus DriveTable::removeFile(const DosName& dos) {
    Found found = find(dos);
    if (found.status != HostStatus::Ok) return found.status;
    // Uses the host spelling that find() chose, so where several spellings share the DOS name, the
    // one a listing shows is removed.
    std::string path = joinPath(currentHostDirectory(dos.drive), found.hostName);
    if (::unlink(path.c_str()) != 0) return statusOfErrno(errno);
    return HostStatus::Ok;
}

// Both names are checked, the old file must exist and the new name must be free before the host
// rename runs. The new file always gets the upper-case spelling.
HostStatus DriveTable::renameFile(const DosName& from, const DosName& to) {
    // Both names are on the old name's drive, as a DOS rename has them.
    DosName target = to;
    target.drive = from.drive;
    auto key = keyOfDosName(target);
    if (!key) return HostStatus::NotFound;
    Found found = find(from);
    if (found.status != HostStatus::Ok) return found.status;
    std::string directory = currentHostDirectory(from.drive);
    std::string newName = hostNameOfKey(*key);
    // Never replace another file: DOS refuses a rename onto an existing name.
    if (find(target).status == HostStatus::Ok) return HostStatus::IoError;
    struct stat info {};
    std::string newPath = joinPath(directory, newName);
    std::string oldPath = joinPath(directory, found.hostName);
    // find() reports regular files only. This also catches a directory or link under the new name,
    // which rename could otherwise replace or run into.
    if (newName != found.hostName && ::lstat(newPath.c_str(), &info) == 0) {
        return HostStatus::IoError;
    }
    if (::rename(oldPath.c_str(), newPath.c_str()) != 0) return statusOfErrno(errno);
    return HostStatus::Ok;
}

std::vector<DirectoryEntry> DriveTable::listFiles(const DosName& pattern) {
    NameKey wanted;
    std::copy_n(pattern.name.begin(), 8, wanted.begin());
    std::copy_n(pattern.extension.begin(), 3, wanted.begin() + 8);
    // The pattern is raised to upper case because the keys it is compared with are.
    for (char& c : wanted) c = upper(c);
    // A '*' stands for '?' to the end of its field, as DOS expands it.
    for (auto [start, end] : {std::pair<std::size_t, std::size_t>{0, 8}, {8, 11}}) {
        for (std::size_t i = start; i < end; ++i) {
            if (wanted[i] != '*') continue;
            std::fill(wanted.begin() + static_cast<std::ptrdiff_t>(i), wanted.begin() + static_cast<std::ptrdiff_t>(end), '?');
            break;
        }
    }
    // The status is dropped, so a missing drive or an unreadable directory looks like an empty
    // one.
    return list(pattern.drive, wanted).entries;
}

std::uint64_t DriveTable::freeBytes(std::uint8_t drive) {
    if (resolve(drive) == 0) return 0;
    struct statvfs info {};
    if (::statvfs(currentHostDirectory(drive).c_str(), &info) != 0) return 0;
    // f_bavail counts blocks of f_frsize bytes that are open to ordinary users. The cast comes
    // first so the product is formed in 64 bits.
    std::uint64_t bytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    return std::min(bytes, kFreeBytesCap);
}

// Walks the path one component at a time, matching each against the host directories without
// regard to case. The work is done on a local list, so any failure leaves the drive's current
// directory as it was.
HostStatus DriveTable::changeDirectory(std::uint8_t drive, const std::string& path) {
    std::string_view rest = path;
    // "B:\SUB" names its drive itself, as DOS accepts it.
    if (rest.size() >= 2 && rest[1] == ':') {
        char letter = upper(rest[0]);
        if (letter < 'A' || letter > 'P') return HostStatus::NotFound;
        // A to P become 1 to 16: "B:\SUB" selects drive 2 and leaves "\SUB". The letter overrides
        // the drive argument, but the current drive does not change.
        drive = static_cast<std::uint8_t>(letter - 'A' + 1);
        rest.remove_prefix(2);
    }
    std::uint8_t d = resolve(drive);
    // A bare "B:" has nothing left to follow and is refused.
    if (d == 0 || rest.empty()) return HostStatus::NotFound;
    std::vector<std::string> components;
    // A leading separator starts from the drive's root with no components; otherwise the walk
    // starts from a copy of the current ones.
    if (rest.front() == '\\' || rest.front() == '/') {
        rest.remove_prefix(1);
    } else {
        components = m_paths[d - 1];
    }
    while (!rest.empty()) {
        std::size_t end = rest.find_first_of("\\/");
        std::string_view component = rest.substr(0, end);
        // Without another separator the rest becomes empty, which ends the loop after this
        // component.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        // Doubled and trailing separators give empty components, so "A\\B\" is walked like "A\B".
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            // ".." at the root fails instead of climbing into the host directory above it.
            if (components.empty()) return HostStatus::NotFound;
            components.pop_back();
            continue;
        }
        auto key = keyOfHostName(component);
        if (!key) return HostStatus::NotFound;
        std::string directoryPath = m_roots[d - 1];
        for (const std::string& c : components) directoryPath = joinPath(directoryPath, c);
        DIR* directory = ::opendir(directoryPath.c_str());
        if (directory == nullptr) return statusOfErrno(errno);
        std::string match;
        bool exact = false;
        while (dirent* entry = ::readdir(directory)) {
            auto entryKey = keyOfHostName(entry->d_name);
            if (!entryKey || *entryKey != *key) continue;
            struct stat info {};
            if (::fstatat(::dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
            // Links were not followed, so a link to a directory is passed over here, just as
            // list() passes over links to files.
            if (!S_ISDIR(info.st_mode)) continue;
            std::string name = entry->d_name;
            bool isExact = name == hostNameOfKey(*key);
            // readdir gives no useful order, so each entry is weighed against the best so far by
            // the rule list() sorts by: the upper-case spelling wins, else the first in byte
            // order.
            if (match.empty() || (isExact && !exact) || (isExact == exact && name < match)) {
                match = name;
                exact = isExact;
            }
        }
        ::closedir(directory);
        if (match.empty()) return HostStatus::NotFound;
        // Stores the host's own spelling, which the next round and currentHostDirectory join into
        // real paths.
        components.push_back(match);
    }
    // Reached only when every component was found.
    m_paths[d - 1] = std::move(components);
    return HostStatus::Ok;
}

}  // namespace host
