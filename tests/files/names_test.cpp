// File-name texts into file control blocks.
#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "support/test_machine.h"

using testing_support::TestMachine;

namespace {

// Each table row pairs a name text with the drive byte and the eleven name characters it must
// leave in the control block at kNameFcb, or with drive 0 when the parser must throw instead. One
// parameterized test runs the rows through parseFileName. The two ProgramFiles tests go through
// openProgramFile, which fills the same block but refuses an extension with an error of its own.
struct NameCase {
    const char* text;
    int drive;               // expected drive byte, 0 for an error
    const char* fields;      // expected 11 name and extension characters
};

class FileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNames, Parse) {
    TestMachine t;
    // The parser gets its text with a closing carriage return, so the row with the empty text
    // tests a lone CR rather than an empty span.
    const std::string text = std::string(GetParam().text) + "\r";
    const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (GetParam().drive == 0) {
        try {
            files::parseFileName(t.m, span, files::kNameFcb);
            FAIL() << "parsed";
        } catch (const core::BasicError& e) {
            EXPECT_EQ(e.error, core::ErrorCode::File);
        }
        return;
    }
    files::parseFileName(t.m, span, files::kNameFcb);
    EXPECT_EQ(t.m.data(files::kNameFcb), GetParam().drive);
    std::string fields;
    // The drive is byte 0 of the block, the name bytes 1 to 8 and the extension bytes 9 to 11,
    // both padded with blanks.
    for (int i = 1; i <= 11; ++i) fields.push_back(static_cast<char>(t.m.data(static_cast<std::uint16_t>(files::kNameFcb + i))));
    EXPECT_EQ(fields, GetParam().fields);
}

// The drive may come as a prefix or after a comma, so "b:report" and "data,2" both give 2. The
// first dot splits the name: "a.b.c" becomes A with extension B.C.
INSTANTIATE_TEST_SUITE_P(Cases, FileNames,
                         ::testing::Values(NameCase{"b:report", 2, "REPORT     "},
                                           NameCase{"report.txt,1", 1, "REPORT  TXT"},
                                           NameCase{"prog", 1, "PROG       "},
                                           NameCase{"a.b.c", 1, "A       B.C"},
                                           NameCase{"data,2", 2, "DATA       "},
                                           NameCase{"NINECHARS", 0, ""},
                                           NameCase{"A.TEXT", 0, ""},
                                           NameCase{"WHAT?", 0, ""},
                                           NameCase{"STAR*", 0, ""},
                                           NameCase{"SUB/FILE", 0, ""},
                                           NameCase{"..\\FILE", 0, ""},
                                           NameCase{"", 0, ""},
                                           NameCase{"b:", 0, ""}));

TEST(ProgramFiles, NameWithoutDriveStoresTheCurrentDrive) {
    TestMachine t;
    t.host.writeHostFile(1, "prog.zba", "\x01");
    const std::uint8_t name[] = {'p', 'r', 'o', 'g', 0x0D};
    EXPECT_EQ(files::openProgramFile(t.m, name), files::Opened::Yes);
    // The text names no drive, yet the block holds 1 and not 0 after the open.
    EXPECT_EQ(t.m.data(files::kNameFcb), 1);
    t.m.host.closeFile(t.m.files.programFile);
}

TEST(ProgramFiles, ExtensionIsRefused) {
    TestMachine t;
    // The refusal is a Type error here, whereas parseFileName reports bad names as File.
    const std::uint8_t name[] = {'P', '.', 'Z', 'B', 'A', 0x0D};
    try {
        (void)files::openProgramFile(t.m, name);
        FAIL() << "opened";
    } catch (const core::BasicError& e) {
        EXPECT_EQ(e.error, core::ErrorCode::Type);
    }
}

}  // namespace
