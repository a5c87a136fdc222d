// Drives, names and files as the interpreter reaches them through a Host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/drives.h"
#include "host/fake_host.h"

namespace {

using host::DosName;
using host::FakeHost;
using host::HostStatus;

// Builds the fixed-width form the host takes: eight name bytes and three extension bytes, padded
// with spaces, so "REPORT" becomes "REPORT" and two blanks. Longer input is cut silently. Nothing
// is checked or changed to upper case, which lets the tests hand over lower case, wildcards and
// forbidden characters as they are. Drive 1 is A.
DosName dosName(std::string_view name, std::string_view extension = "", std::uint8_t drive = 1) {
    DosName dos;
    dos.drive = drive;
    dos.name.fill(' ');
    dos.extension.fill(' ');
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 8), dos.name.begin());
    std::copy_n(extension.begin(), std::min<std::size_t>(extension.size(), 3), dos.extension.begin());
    return dos;
}

// Directory iteration has no set order, so the names are sorted before they are compared. The sort
// goes by character code: upper-case names come before lower-case ones. Subdirectories are listed
// like files.
std::vector<std::string> hostNames(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Makes a single read of at most 64 bytes and cuts the string to the count returned, so test files
// must stay within 64 bytes to be compared whole. A read at or past the end is Ok with count 0 and
// gives an empty string.
std::string readAll(FakeHost& host, host::FileHandle handle, std::uint32_t position = 0) {
    std::string bytes(64, '\0');
    auto result = host.readAt(handle, position,
                              std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(result.status, HostStatus::Ok);
    bytes.resize(result.count);
    return bytes;
}

// Hands the status back unchecked, so callers must test it. The length comes from the view, and no
// terminating zero is written.
HostStatus writeText(FakeHost& host, host::FileHandle handle, std::uint32_t position,
                     std::string_view text) {
    return host.writeAt(handle, position,
                        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Keeps the padding blanks, so a comparison also checks that the host filled the name to eight and
// the extension to three: "README  |   ".
std::string shown(const host::DirectoryEntry& entry) {
    return std::string(entry.name.name.begin(), entry.name.name.end()) + "|" +
           std::string(entry.name.extension.begin(), entry.name.extension.end());
}

TEST(Drives, OpensAHostFileWhateverTheCaseOfItsName) {
    FakeHost host;
    host.writeHostFile(1, "Report.txt", "data");
    auto opened = host.openFile(dosName("REPORT", "TXT"));
    ASSERT_EQ(opened.status, HostStatus::Ok);
    EXPECT_EQ(opened.size, 4u);
    EXPECT_EQ(readAll(host, opened.handle), "data");
    host.closeFile(opened.handle);
    // A lower-case DOS name (never made by the name parser) finds it too.
    EXPECT_EQ(host.openFile(dosName("report", "txt")).status, HostStatus::Ok);
}

TEST(Drives, CreatesNewFilesInUpperCaseAndEmptiesAnExistingOne) {
    FakeHost host;
    auto created = host.createFile(dosName("NEW", "DAT"));
    ASSERT_EQ(created.status, HostStatus::Ok);
    EXPECT_EQ(created.size, 0u);
    host.closeFile(created.handle);
    created = host.createFile(dosName("NOEXT"));
    ASSERT_EQ(created.status, HostStatus::Ok);
    host.closeFile(created.handle);

    // An existing file is found whatever its case, emptied in place and keeps its host spelling:
    // the listing below still has old.dat and gains no OLD.DAT. A blank extension gives a host
    // name without a dot, as NOEXT shows.
    host.writeHostFile(1, "old.dat", "previous contents");
    created = host.createFile(dosName("OLD", "DAT"));
    ASSERT_EQ(created.status, HostStatus::Ok);
    host.closeFile(created.handle);
    EXPECT_EQ(hostNames(host.drivePath(1)), (std::vector<std::string>{"NEW.DAT", "NOEXT", "old.dat"}));
    EXPECT_EQ(host.readHostFile(1, "old.dat"), "");
}

TEST(Drives, PrefersTheUpperCaseOneOfTwoHostNamesDifferingInCase) {
    FakeHost host;
    host.writeHostFile(1, "dup.txt", "lower");
    host.writeHostFile(1, "DUP.TXT", "upper");
    auto opened = host.openFile(dosName("DUP", "TXT"));
    ASSERT_EQ(opened.status, HostStatus::Ok);
    EXPECT_EQ(readAll(host, opened.handle), "upper");
    // Both host files match the pattern, but they fold to one DOS name, so the listing must show
    // it once.
    EXPECT_EQ(host.listFiles(dosName("DUP", "???")).size(), 1u);
}

// An upper-case entry that is no regular file does not stand for the name:
// the file in another case is the one opened, removed and renamed.
TEST(Drives, AnUpperCaseEntryThatIsNoFileLeavesTheNameToAnotherCase) {
    // Each kind puts an entry named DUP.TXT beside the real dup.txt, which needs a host file
    // system that tells case apart.
    enum class Kind { Directory, LinkToFile };
    for (const Kind kind : {Kind::Directory, Kind::LinkToFile}) {
        SCOPED_TRACE(static_cast<int>(kind));
        FakeHost host;
        const std::filesystem::path root = host.drivePath(1);
        host.writeHostFile(1, "dup.txt", "lower");
        host.writeHostFile(1, "other.txt", "elsewhere");
        if (kind == Kind::Directory) std::filesystem::create_directory(root / "DUP.TXT");
        else std::filesystem::create_symlink(root / "other.txt", root / "DUP.TXT");
        auto opened = host.openFile(dosName("DUP", "TXT"));
        ASSERT_EQ(opened.status, HostStatus::Ok);
        // "lower" has 5 bytes and the link's target "elsewhere" has 9, so a followed link would
        // already show in the size.
        EXPECT_EQ(opened.size, 5u);
        EXPECT_EQ(readAll(host, opened.handle), "lower");
        host.closeFile(opened.handle);
        EXPECT_EQ(host.renameFile(dosName("DUP", "TXT"), dosName("MOVED", "TXT")), HostStatus::Ok);
        EXPECT_EQ(host.readHostFile(1, "MOVED.TXT"), "lower");
        // symlink_status looks at the entry itself and does not follow a link, so this shows that
        // the rename moved dup.txt and left the directory or link where it was.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(root / "DUP.TXT")));
    }
}

// Names that could reach outside the drive's directory, or that no DOS name
// could be, match nothing and create nothing.
TEST(Drives, RefusesNamesThatAreNotPlainDosNames) {
    FakeHost host;
    std::filesystem::create_directory(host.drivePath(1) + "/SUB");
    host.writeHostFile(1, "SUB/INNER.TXT", "x");
    // The string holding a zero byte needs its explicit length, or it would end at "A". Blanks are
    // allowed only as padding at the end, so an empty name, a leading blank and an inner blank are
    // all refused. Wildcards are good for listing, not for opening or creating.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"..", ""},        {"SUB/INNE", "TXT"}, {"SUB\\INNE", "TXT"}, {"A/B", ""},
        {"..\\B", "A"},    {"X", "/Y"},         {"X", "\\Y"},         {std::string("A\0B", 3), ""},
        {"A?", "TXT"},     {"*", ""},           {"C:", ""},           {"A\x01", ""},
        {"", "TXT"},       {" LEAD", ""},       {"IN NER", "TXT"},    {".", ""},
    };
    for (const auto& [name, extension] : names) {
        SCOPED_TRACE(name + "." + extension);
        EXPECT_EQ(host.openFile(dosName(name, extension)).status, HostStatus::NotFound);
        EXPECT_EQ(host.createFile(dosName(name, extension)).status, HostStatus::NotFound);
        EXPECT_EQ(host.removeFile(dosName(name, extension)), HostStatus::NotFound);
        EXPECT_EQ(host.renameFile(dosName("X"), dosName(name, extension)), HostStatus::NotFound);
    }
    // The statuses alone would not show a stray file, so three directories are listed: the drive's
    // root, SUB, where a slash taken as a separator would lead, and the parent holding both
    // drives' directories, where ".." would lead.
    EXPECT_EQ(hostNames(host.drivePath(1)), (std::vector<std::string>{"SUB"}));
    EXPECT_EQ(hostNames(host.drivePath(1) + "/SUB"), (std::vector<std::string>{"INNER.TXT"}));
    EXPECT_EQ(hostNames(std::filesystem::path(host.drivePath(1)).parent_path().string()),
              (std::vector<std::string>{"A", "B"}));
}

TEST(Drives, TellsAMissingFileFromAHostFailure) {
    FakeHost host;
    EXPECT_EQ(host.openFile(dosName("NONE")).status, HostStatus::NotFound);
    EXPECT_EQ(host.openFile(dosName("NONE", "", 3)).status, HostStatus::NotFound);
    EXPECT_EQ(host.createFile(dosName("NEW", "", 3)).status, HostStatus::NotFound);
    EXPECT_EQ(host.removeFile(dosName("NONE")), HostStatus::NotFound);
    // A directory is not a file: it is not found, and cannot be created over.
    std::filesystem::create_directory(host.drivePath(1) + "/SUB");
    EXPECT_EQ(host.openFile(dosName("SUB")).status, HostStatus::NotFound);
    // The name itself is valid but taken by something that is no file, so creating fails with
    // IoError, where opening the same name gives NotFound.
    EXPECT_EQ(host.createFile(dosName("SUB")).status, HostStatus::IoError);
    // A drive whose host directory has gone.
    std::filesystem::remove_all(host.drivePath(2));
    // The host still has drive 2 in its table here; only the directory behind it is gone, and that
    // too counts as a missing file, not a failure.
    EXPECT_EQ(host.openFile(dosName("ANY", "", 2)).status, HostStatus::NotFound);
}

TEST(Drives, ReadsWritesAndSetsLengthsAtBytePositions) {
    FakeHost host;
    auto file = host.createFile(dosName("DATA"));
    ASSERT_EQ(file.status, HostStatus::Ok);
    ASSERT_EQ(writeText(host, file.handle, 0, "hello"), HostStatus::Ok);
    // Past the end: the gap reads as zeros.
    ASSERT_EQ(writeText(host, file.handle, 8, "XY"), HostStatus::Ok);
    // "hello" fills bytes 0 to 4 and "XY" bytes 8 and 9, so bytes 5 to 7 are the gap and the file
    // is 10 bytes long.
    EXPECT_EQ(readAll(host, file.handle), std::string("hello\0\0\0XY", 10));
    EXPECT_EQ(readAll(host, file.handle, 3), std::string("lo\0\0\0XY", 7));
    EXPECT_EQ(readAll(host, file.handle, 10), "");
    // Position plus the 64-byte buffer would wrap to 0x30 in 32 bits. The read must still count as
    // past the end: Ok, with nothing read.
    EXPECT_EQ(readAll(host, file.handle, 0xFFFFFFF0u), "");
    ASSERT_EQ(writeText(host, file.handle, 1, "EL"), HostStatus::Ok);
    ASSERT_EQ(host.setLength(file.handle, 4), HostStatus::Ok);
    // The handle is still open, so writes and length changes must reach the host file without
    // waiting for the close.
    EXPECT_EQ(host.readHostFile(1, "DATA"), "hELl");
    // Growing from 4 to 6 must add zeros; the "o" that stood at byte 4 before the cut must not
    // come back.
    ASSERT_EQ(host.setLength(file.handle, 6), HostStatus::Ok);
    EXPECT_EQ(host.readHostFile(1, "DATA"), std::string("hELl\0\0", 6));
    host.closeFile(file.handle);
    auto reopened = host.openFile(dosName("DATA"));
    ASSERT_EQ(reopened.status, HostStatus::Ok);
    EXPECT_EQ(reopened.size, 6u);
}

TEST(Drives, BadHandlesAreIoErrors) {
    FakeHost host;
    auto file = host.createFile(dosName("DATA"));
    ASSERT_EQ(file.status, HostStatus::Ok);
    host.closeFile(file.handle);
    host.closeFile(file.handle);   // twice is harmless
    std::uint8_t byte = 0;
    // A closed handle, a negative one and numbers that were never handed out must all fail alike,
    // without touching memory outside the handle table.
    for (host::FileHandle bad : {file.handle, -1, 63, 64, 1 << 30}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(host.readAt(bad, 0, std::span(&byte, 1)).status, HostStatus::IoError);
        EXPECT_EQ(host.writeAt(bad, 0, std::span(&byte, 1)), HostStatus::IoError);
        EXPECT_EQ(host.setLength(bad, 0), HostStatus::IoError);
        host.closeFile(bad);
    }
}

TEST(Drives, RunsOutOfHandlesWithAnIoError) {
    FakeHost host;
    host.writeHostFile(1, "F", "");
    std::vector<host::FileHandle> handles;
    // Opening the same file again takes a new handle each time, so one file is enough to fill the
    // table. The next open reports IoError, not NotFound, because the file does exist.
    for (int i = 0; i < host::DriveTable::kHandleCount; ++i) {
        auto opened = host.openFile(dosName("F"));
        ASSERT_EQ(opened.status, HostStatus::Ok);
        handles.push_back(opened.handle);
    }
    EXPECT_EQ(host.openFile(dosName("F")).status, HostStatus::IoError);
    // Frees a handle from the middle, so the table must find room anywhere and not just at its
    // end.
    host.closeFile(handles[5]);
    EXPECT_EQ(host.openFile(dosName("F")).status, HostStatus::Ok);
}

TEST(Drives, ListsValidDosNamesMatchingAPattern) {
    FakeHost host;
    // Names that do not fit eight plus three are left out of every listing: a long name, a
    // four-letter extension, nothing before the dot or nothing after it. The split is at the first
    // dot, so a.b.c fits as A and B.C, while two.dots.x would need the six-character extension
    // "dots.x".
    for (const char* name : {"b.bas", "A.BAS", "readme", "Prog.ZBA", "toolongname.txt", ".hidden",
                             "x.abcd", "two.dots.x", "a.b.c", "trail."}) {
        host.writeHostFile(1, name, "12345");
    }
    std::filesystem::create_directory(host.drivePath(1) + "/SUBDIR");
    struct Case {
        std::string name, extension;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"????????", "???",
         {"A       |B.C", "A       |BAS", "B       |BAS", "PROG    |ZBA", "README  |   "}},
        {"????????", "BAS", {"A       |BAS", "B       |BAS"}},
        {"????????", "bas", {"A       |BAS", "B       |BAS"}},
        {"????????", "   ", {"README  |   "}},
        {"A???????", "???", {"A       |B.C", "A       |BAS"}},
        {"P?OG", "Z?A", {"PROG    |ZBA"}},
        {"*", "*", {"A       |B.C", "A       |BAS", "B       |BAS", "PROG    |ZBA", "README  |   "}},
        {"P*", "Z*", {"PROG    |ZBA"}},
        {"*", "   ", {"README  |   "}},
        {"PROG", "", {}},
        {"SUBDIR", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "." + c.extension);
        std::vector<std::string> got;
        for (const auto& entry : host.listFiles(dosName(c.name, c.extension))) {
            got.push_back(shown(entry));
            EXPECT_EQ(entry.size, 5u);
            EXPECT_EQ(entry.name.drive, 1);
        }
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_TRUE(host.listFiles(dosName("????????", "???", 3)).empty());
}

TEST(Drives, ChangesDirectoryWithoutEverLeavingTheDrive) {
    FakeHost host;
    std::filesystem::create_directories(host.drivePath(1) + "/Sub/Deeper");
    host.writeHostFile(1, "Sub/IN.TXT", "inside");
    host.writeHostFile(1, "TOP.TXT", "top");

    ASSERT_EQ(host.changeDirectory(1, "SUB"), HostStatus::Ok);
    EXPECT_EQ(host.openFile(dosName("IN", "TXT")).status, HostStatus::Ok);
    EXPECT_EQ(host.openFile(dosName("TOP", "TXT")).status, HostStatus::NotFound);
    auto created = host.createFile(dosName("MADE"));
    ASSERT_EQ(created.status, HostStatus::Ok);
    EXPECT_TRUE(std::filesystem::exists(host.drivePath(1) + "/Sub/MADE"));

    // Goes down, up and down again, ending in Sub/Deeper, two levels below the root. The paths
    // that follow depend on that depth: two steps up are allowed, the third is not.
    ASSERT_EQ(host.changeDirectory(1, "deeper\\..\\DEEPER"), HostStatus::Ok);
    // Each of these would climb above the root: refused, directory kept.
    for (const char* path : {"..\\..\\..", "..\\..\\..\\A", "\\..", "../../..", "..\\..\\..\\SUB"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(host.changeDirectory(1, path), HostStatus::NotFound);
        // Deeper is empty while Sub and the root hold files, so an empty listing proves that the
        // refused path did not move the directory even part of the way.
        EXPECT_EQ(host.listFiles(dosName("????????", "???")).size(), 0u);
        EXPECT_EQ(host.changeDirectory(1, "."), HostStatus::Ok);
    }
    // The last component must be an existing directory: \SUB\IN.TXT is there but is a file.
    // Wildcards are not expanded, so S?B does not find Sub.
    for (const char* path : {"", "NOSUCH", "\\SUB\\NOSUCH", "IN.TXT", "\\SUB\\IN.TXT", "Q:\\",
                             "C:\\", "S?B", "\\SU\x01"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(host.changeDirectory(1, path), HostStatus::NotFound);
    }
    ASSERT_EQ(host.changeDirectory(1, "\\"), HostStatus::Ok);
    EXPECT_EQ(host.openFile(dosName("TOP", "TXT")).status, HostStatus::Ok);
    // A drive letter in the path wins over the drive argument: drive 2 is passed, yet it is drive
    // 1 whose directory becomes Sub, as the next open shows.
    ASSERT_EQ(host.changeDirectory(2, "a:\\sub\\deeper\\.."), HostStatus::Ok);
    EXPECT_EQ(host.openFile(dosName("IN", "TXT")).status, HostStatus::Ok);
    ASSERT_EQ(host.changeDirectory(1, "/"), HostStatus::Ok);
    EXPECT_EQ(host.changeDirectory(1, ".."), HostStatus::NotFound);
    EXPECT_EQ(host.changeDirectory(3, "\\"), HostStatus::NotFound);
}

TEST(Drives, RenamesAndRemovesFiles) {
    FakeHost host;
    host.writeHostFile(1, "old.txt", "one");
    host.writeHostFile(1, "OTHER", "two");
    EXPECT_EQ(host.renameFile(dosName("NONE"), dosName("X")), HostStatus::NotFound);
    // Never over another file.
    EXPECT_EQ(host.renameFile(dosName("OLD", "TXT"), dosName("OTHER")), HostStatus::IoError);
    EXPECT_EQ(host.readHostFile(1, "OTHER"), "two");
    // The new name is on the old name's drive, whatever drive it carries.
    EXPECT_EQ(host.renameFile(dosName("OLD", "TXT"), dosName("NEW", "TXT", 2)), HostStatus::Ok);
    EXPECT_EQ(hostNames(host.drivePath(1)), (std::vector<std::string>{"NEW.TXT", "OTHER"}));
    EXPECT_EQ(host.removeFile(dosName("new", "txt")), HostStatus::Ok);
    EXPECT_EQ(host.removeFile(dosName("NEW", "TXT")), HostStatus::NotFound);
    EXPECT_EQ(hostNames(host.drivePath(1)), (std::vector<std::string>{"OTHER"}));
}

TEST(Drives, SelectsOnlyDrivesThatExist) {
    FakeHost host;
    EXPECT_EQ(host.currentDrive(), 1);
    host.selectDrive(2);
    EXPECT_EQ(host.currentDrive(), 2);
    // Selecting a drive that does not exist is silently ignored, so drive 2 stays current. Zero
    // changes nothing here either, although hasDrive accepts it.
    host.selectDrive(3);
    host.selectDrive(0);
    host.selectDrive(200);
    EXPECT_EQ(host.currentDrive(), 2);
    EXPECT_TRUE(host.hasDrive(0));
    EXPECT_TRUE(host.hasDrive(1));
    EXPECT_FALSE(host.hasDrive(3));
    EXPECT_FALSE(host.hasDrive(17));
}

TEST(Drives, ReportsFreeSpaceCappedAsADosDriveWould) {
    FakeHost host;
    std::uint64_t free = host.freeBytes(1);
    EXPECT_GT(free, 0u);
    EXPECT_LE(free, host::DriveTable::kFreeBytesCap);
    // Drive 0 stands for the current drive, which is 1 on a new host. Drives that do not exist
    // report zero bytes, with no separate error.
    EXPECT_EQ(host.freeBytes(0), free);
    EXPECT_EQ(host.freeBytes(3), 0u);
    EXPECT_EQ(host.freeBytes(99), 0u);
}

}  // namespace

// A symbolic link is no file of the drive: not listed, not opened, never
// created or entered through, wherever it points.
TEST(Drives, SymbolicLinksLeadNowhere) {
    FakeHost host;
    const std::filesystem::path root = host.drivePath(1);
    const std::filesystem::path outside = root.parent_path() / "outside";
    std::filesystem::create_directory(outside);
    { std::ofstream(outside / "SECRET.TXT") << "secret"; }
    std::filesystem::create_symlink(outside / "SECRET.TXT", root / "LINK.TXT");
    std::filesystem::create_directory_symlink(outside, root / "OUT");
    // The target does not exist, so an ordinary create through this link would make NEW.TXT
    // outside the drive; the last check looks for exactly that.
    std::filesystem::create_symlink(outside / "NEW.TXT", root / "DANGLE.TXT");

    EXPECT_TRUE(host.listFiles(dosName("????????", "???")).empty());
    EXPECT_EQ(host.openFile(dosName("LINK", "TXT")).status, HostStatus::NotFound);
    EXPECT_NE(host.createFile(dosName("LINK", "TXT")).status, HostStatus::Ok);
    EXPECT_NE(host.createFile(dosName("DANGLE", "TXT")).status, HostStatus::Ok);
    EXPECT_NE(host.changeDirectory(1, "OUT"), HostStatus::Ok);
    EXPECT_EQ(host.removeFile(dosName("LINK", "TXT")), HostStatus::NotFound);

    // Reads the target directly, not through the host: creating over LINK.TXT empties an existing
    // file if the link is followed, and a status check alone would miss that.
    std::ifstream secret(outside / "SECRET.TXT");
    std::string contents((std::istreambuf_iterator<char>(secret)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents, "secret");
    EXPECT_FALSE(std::filesystem::exists(outside / "NEW.TXT"));
}
