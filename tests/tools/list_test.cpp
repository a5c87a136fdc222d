// Guards tools/list.cpp and the scrambling of program/scramble.h: the
// listing's text, its round trip through the tokenizer, damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/scramble.h"
#include "tools/tools.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A failed tokenization is reported with its line but does not stop the test; the caller then goes
// on with whatever file the result holds.
Bytes tokenized(const std::string& text, tools::Scramble s = tools::Scramble::No) {
    const tools::TokenizeResult r = tools::tokenizeProgram(text, s);
    EXPECT_TRUE(r.ok()) << r.errorLine << ": " << r.error;
    return r.file;
}

// Stands for a clean listing: a warning fails the test as much as an error does, so damaged files
// are listed without this helper.
std::string listed(const Bytes& file) {
    const tools::ListResult r = tools::listProgram(file);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.warnings.empty()) << (r.warnings.empty() ? "" : r.warnings.front());
    return r.text;
}

TEST(List, WritesTheTextForm) {
    const std::string text =
        "10 X = 3 * 4\n"
        "20 print x\n"
        "30 IF A1$ = \"HI\" THEN 100 ELSE PRINT \"NO\"\n"
        "40 FOR I = 1 TO 10 STEP 2 \\ NEXT I\n"
        "50 PRINT %10F2, X\n"
        "60 DEF FNS(X) = X * X\n"
        "70 ON K GOSUB 100, 200\n"
        "80\n"
        "90 REM  as Written\n";
    // Blanks outside literals are laid out anew and lower-case words come back in capitals, while
    // the REM text keeps its double blank and its small letters. A line without a statement is
    // listed as its bare number.
    EXPECT_EQ(listed(tokenized(text)),
              "10 X=3*4\n"
              "20 PRINT X\n"
              "30 IF A1$=\"HI\" THEN 100 ELSE PRINT \"NO\"\n"
              "40 FOR I=1 TO 10 STEP 2 \\ NEXT I\n"
              "50 PRINT %10F2,X\n"
              "60 DEF FNS(X)=X*X\n"
              "70 ON K GOSUB 100,200\n"
              "80\n"
              "90 REM  as Written\n");
}

TEST(List, SeparatesWhatWouldRunTogether) {
    // A, N and D are three names here. Written without a gap they would read as the operator AND,
    // so one blank is put where it breaks the word: AN D.
    EXPECT_EQ(listed(tokenized("10 IF X OR Y THEN X=A N D\n")), "10 IF X OR Y THEN X=AN D\n");
    // The same danger with END, hidden behind a function name: the letters E, N and D may not all
    // touch.
    EXPECT_EQ(listed(tokenized("10 X=FNE N D\n")), "10 X=FNEN D\n");
    EXPECT_EQ(listed(tokenized("10 INPUT $\n")), "10 INPUT $\n");
    EXPECT_EQ(listed(tokenized("10 PRINT % T A B\n")), "10 PRINT % T A B\n");
    // The E after the 2 belongs to ELSE and starts no exponent; the listing makes that plain with
    // a blank.
    EXPECT_EQ(listed(tokenized("10 IF X=2ELSE 30\n")), "10 IF X=2 ELSE 30\n");
}

// A varied program: every line must list and tokenize back byte for byte.
const char* const kVariedProgram =
    "5 REM a remark with \"quotes\" and \\ and ELSE\n"
    "10 DIM A(10), B$(3)\\LOCAL X, Y$\n"
    "20 FOR I=1 TO 10 STEP 2, 20 TO 30\\A(I)=I^2/3-1E-5*.5E+2\\NEXT I,J\n"
    "30 IF A(1)>=2 AND NOT B$(1)<>\"x\" THEN [PRINT \"a\";\\? %Z8F3,A(1)] ELSE GOSUB 200\n"
    "40 ON I GOTO 10, 20, 30\\ON I RESTORE 10,20\n"
    "50 WHILE X<10\\X=X+1\\IF X MOD 2 THEN EXIT 60\\NEXT\n"
    "60 PRINT #1, %#10F2, X, %C, Y, %\"10I\", TAB(5); CHR$(65); /, +\n"
    "70 DEF FNA(X, Y$)=X*LEN(Y$)\\DEF FNB$\\RETURN REVERSE$(\"ab\")\\FN END\n"
    "80 OPEN #8, \"DATA.TXT\"\\WRITE #8, X\\CLOSE #8\\DIR$ \"A:\"\\DIR\n"
    "90 TRAP 100\\X=[A]\\SWAP DEF A(), B()\\SWAP X, Y\\POKE 0, 1\\OUT 1, INP(2)\n"
    "100 DATA 1, 'two', -3.5E2\\READ N, S$, M\\RESTORE 100\\RESTORE N\n"
    "110 X=SIN(PI/4)+COS(1)+TAN(1)+ATN(1)+ACS(0)+ASN(0)+LOG(2)+LN(2)+EXP(1)+SQR(4)\n"
    "120 X=INT(1.5)+CEIL(1.5)+FIX(1.5)+ROUND(1.5)+SGN(-1)+ABS(-1)+FRAC(1.5)+RND(1)\n"
    "130 A$=TRIM$(A$)+XLATE$(A$,B$)+ROTATE$(A$,1)+STR$(1)+INPUT$(1)\\X=ASC(A$)+VAL(A$)\n"
    "140 X=SEARCH(A$,B$)+INDEX(A$,B$)+MATCH(A$,B$)+POS(1)+LINES(1)+MIN(1,2)+MAX(1,2)\n"
    "150 X=FREE(0)+PEEK(0)+TYP(8)+DISKFREE(0)+SIZE(8)+BITS(X)+POLY(X,A())+SEGMENT\n"
    "160 X=X XOR Y EQV Z\\CALL 0, A()\\EDIT A$\\INPUT \"?\";A$\\CHAIN \"NEXT\"\\MERGE \"M\"\n"
    "170 ERASE \"F\"\\CREATE \"F\"\\RENAME \"A\",\"B\"\\NOMARK\\FILE\\SYSTEM 1,2\n"
    "180 IF X THEN IF Y THEN 10 ELSE 20 ELSE PRINT %E3 ELSE STOP\n"
    "190 IF X=1E5 THEN END ELSE BYE\n"
    "200 DELETE 200, $\\RETURN\n"
    "210 PRINT 'unterminated\n"
    "220\n"
    "230 \\\n"
    "65535 END\n";

TEST(List, RoundTripIsByteIdentical) {
    const Bytes file = tokenized(kVariedProgram);
    const std::string text = listed(file);
    // The tokenized bytes are compared, not the texts, since the listing is free to change blanks.
    // The text is shown on failure to find the line at fault.
    EXPECT_EQ(tokenized(text), file) << text;
}

TEST(List, ListsScrambledFiles) {
    const Bytes plain = tokenized(kVariedProgram);
    const Bytes scrambled = tokenized(kVariedProgram, tools::Scramble::Yes);
    // The lister undoes the scrambling by itself, so the same text must come out without the
    // caller saying which kind of file it is.
    EXPECT_EQ(listed(scrambled), listed(plain));
}

TEST(Scramble, HeaderAndRoundTrip) {
    const Bytes plain = tokenized("10 PRINT \"HELLO\"\n20 END\n");
    const Bytes scrambled = tools::scrambleProgram(plain);
    ASSERT_EQ(scrambled.size(), plain.size() + program::kScrambleHeaderSize);
    ASSERT_TRUE(program::hasScrambleHeader(scrambled));
    const auto header = program::readScrambleHeader(scrambled);
    ASSERT_TRUE(header);
    // No plain program starts with 0, since a record's length is at least 4; that is how the two
    // kinds of file can be told apart.
    EXPECT_EQ(scrambled[0], 0x00);
    EXPECT_EQ(scrambled[1] | (scrambled[2] << 8), program::kScrambleMarker);
    EXPECT_EQ(header->count, plain.size() - 1);  // the end marker stays plain
    EXPECT_EQ(scrambled.back(), 0x01);
    // Bytes 0 to 6 are the header, and the last byte is the plain end marker, so only the
    // scrambled stretch between them is compared.
    EXPECT_NE(Bytes(scrambled.begin() + 7, scrambled.end() - 1), Bytes(plain.begin(), plain.end() - 1));

    Bytes records(scrambled.begin() + 7, scrambled.end());
    // Only header->count bytes are turned back; going one further would spoil the end marker.
    program::unscrambleBytes(std::span(records).first(header->count), header->seed);
    EXPECT_EQ(records, plain);
    // The seed is part of the bytes compared, so it too must come out the same for the same
    // program.
    EXPECT_EQ(tools::scrambleProgram(plain), scrambled);  // deterministic
}

TEST(Scramble, StepFollowsTheParityRule) {
    // 0x0001 AND 0x2D has one bit: odd, so a 0 enters at the top.
    EXPECT_EQ(program::stepScrambleState(0x0001), 0x0000);
    // 0x0002 AND 0x2D is 0: even, so the top bit is set.
    EXPECT_EQ(program::stepScrambleState(0x0002), 0x8001);
    // 0xFFFF AND 0x2D has four bits, an even number, so a 1 enters at the top as a 1 leaves at the
    // bottom: the state repeats itself for ever.
    EXPECT_EQ(program::stepScrambleState(0xFFFF), 0xFFFF);
}

TEST(Scramble, MarkerMustMatch) {
    Bytes file = tools::scrambleProgram(tokenized("10 END\n"));
    // One changed bit in the marker's low byte is enough to make the header unknown.
    file[1] ^= 0x01;
    EXPECT_FALSE(program::hasScrambleHeader(file));
    EXPECT_FALSE(program::hasScrambleHeader(Bytes{0x00, 0x24, 0xD8}));  // too short
    // Such a file is taken as plain; its first record has length 0.
    EXPECT_FALSE(tools::listProgram(file).ok());
}

TEST(Scramble, ShortCountLeavesTheRestPlain) {
    const Bytes plain = tokenized("10 X=1\n20 Y=2\n");
    Bytes file(7);
    program::writeScrambleHeader(file, {4, 0x1234});
    file.insert(file.end(), plain.begin(), plain.end());
    program::scrambleBytes(std::span(file).subspan(7, 4), 0x1234);
    EXPECT_EQ(listed(file), "10 X=1\n20 Y=2\n");
}

TEST(ListDamaged, ReportsErrorsWithoutCrashing) {
    // Each entry breaks one rule of the record form and otherwise stays close to a valid file, so
    // a check that goes missing shows up as its own failure.
    const std::vector<Bytes> damaged = {
        {},                                   // nothing at all
        {0x06, 0x0A, 0x00, 0x82, 0x58, 0x0D}, // no end marker
        {0x06, 0x0A, 0x00, 0x82, 0x58, 0x0C, 0x01},  // record not ended by 0x0D
        {0x00, 0x01},                         // length 0
        {0x03, 0x0A, 0x0D, 0x01},             // shorter than a header
        {0xFF, 0x0A, 0x00, 0x0D, 0x01},       // runs past the end
        {0x07, 0x0A, 0x00, 0x88, 0x9A, 0x0D, 0x0D, 0x01},  // CR inside
        {0x06, 0x0A, 0x00, 0xA0, 0x58, 0x0D, 0x01},  // not a token
        {0x05, 0x0A, 0x00, 0x9A, 0x0D, 0x01},        // reference cut short
    };
    for (const Bytes& file : damaged) {
        const tools::ListResult r = tools::listProgram(file);
        EXPECT_FALSE(r.ok()) << testing::PrintToString(file);
        // An error gives no partial listing, so a caller cannot mistake the lines before the
        // damage for the whole program.
        EXPECT_TRUE(r.text.empty());
    }
    Bytes scrambled = tools::scrambleProgram(tokenized("10 END\n"));
    // Byte 3 belongs to the count: 255 or more is far beyond the few bytes of a one-line program.
    scrambled[3] = 0xFF;  // count beyond the file
    EXPECT_FALSE(tools::listProgram(scrambled).ok());
}

TEST(ListDamaged, WarnsWhereTheTextCannotComeBack) {
    // Lower-case letters outside a literal are not what the tokenizer stores.
    const tools::ListResult r = tools::listProgram(Bytes{0x05, 0x0A, 0x00, 'x', 0x0D, 0x01});
    // A warning is not an error: the listing is still delivered, and only its way back through the
    // tokenizer is in doubt.
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.warnings.empty());
    // Lines out of order.
    const tools::ListResult order = tools::listProgram(Bytes{4, 20, 0, 0x0D, 4, 10, 0, 0x0D, 0x01});
    ASSERT_TRUE(order.ok());
    // The records are listed in the order of the file and not sorted; a length of 4 means that
    // there is no statement text.
    EXPECT_EQ(order.text, "20\n10\n");
    EXPECT_FALSE(order.warnings.empty());
}

}  // namespace

namespace {

// Lines glued together from fragments that like to run into each other:
// whatever of them tokenizes must list without a warning and come back
// byte for byte; and no byte string makes the lister fail other than
// with an error.
TEST(ListProperty, GluedFragmentsRoundTrip) {
    // The pieces are chosen to form new words or numbers across their borders: 1 and E5 make an
    // exponent, T, O and N letters of keywords, and the open quote in 'q swallows what follows.
    const std::vector<std::string> fragments = {
        "A", "N", "D", "E", "T", "O", "F", "1", "2", "0", ".", "E5", "E-3", "+", "-", "=", "<", ">", "(", ")",
        ",", ";", "\\", "$", "%", "#", "?", "[", "]", " ", " ", "\"s t\"", "'q", "PRINT ", "?", "IF", "THEN",
        "ELSE", "GOTO", "ON", "GOSUB", "FN", "END", "TO", "AND", "OR", "XOR", "INPUT", "DIR", "REM x", "NEXT",
        "DELETE", "RESTORE", "TAB", "CHR$", "STEP", "NOT", "EXP", "LN", "PI", "F2", "10", "Z", "C", "I"};
    // A fixed seed makes every run build the same lines, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // Takes the upper bits, because the low bits of such a generator repeat after a short
        // cycle; the result lies between 0 and 32767.
        return (seed >> 16) & 0x7FFF;
    };
    int listedLines = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string line = "10 ";
        const int count = 1 + static_cast<int>(next() % 12);
        for (int k = 0; k < count; ++k) line += fragments[next() % fragments.size()];
        const tools::TokenizeResult file = tools::tokenizeProgram(line);
        // Most glued lines are legal, but one the tokenizer refuses has no bytes to bring back and
        // is passed over.
        if (!file.ok()) continue;
        ++listedLines;
        const tools::ListResult listing = tools::listProgram(file.file);
        ASSERT_TRUE(listing.ok()) << line << ": " << listing.error;
        ASSERT_TRUE(listing.warnings.empty()) << line << ": " << listing.warnings.front();
        const tools::TokenizeResult again = tools::tokenizeProgram(listing.text);
        ASSERT_TRUE(again.ok()) << line << " listed as " << listing.text << ": " << again.error;
        // This is stricter than a second clean tokenization: a listing that reads well but means
        // something else fails here.
        ASSERT_EQ(again.file, file.file) << line << " listed as " << listing.text;
    }
    // Guards against an empty test: if the tokenizer began to refuse most lines, the loop would
    // skip them and still pass.
    EXPECT_GT(listedLines, 2000);
}

TEST(ListProperty, RandomBytesNeverCrash) {
    std::uint32_t seed = 99;
    for (int round = 0; round < 2000; ++round) {
        Bytes file;
        // Sizes run from 0 to 299. The first round gives 99 >> 8 = 0, so the empty file is among
        // the cases.
        const std::size_t n = (seed >> 8) % 300;
        for (std::size_t i = 0; i < n; ++i) {
            seed = seed * 1664525u + 1013904223u;
            file.push_back(static_cast<std::uint8_t>(seed >> 24));
        }
        // Purely random bytes seldom get past the framing checks, so every third round may be
        // framed to reach the statement code. The upper limit keeps the record's length within one
        // byte.
        if (round % 3 == 0 && file.size() > 3 && file.size() < 256) {
            // One well-framed record of random statement bytes.
            file[0] = static_cast<std::uint8_t>(file.size() - 1);
            // In a file of 10 bytes the length is 9, the CR stands at index 8 and the end marker
            // at index 9.
            file[file.size() - 2] = 0x0D;
            file.back() = 0x01;
        }
        const tools::ListResult r = tools::listProgram(file);
        // Either outcome is accepted for random bytes; what must hold is that an error comes
        // without text.
        if (!r.ok()) {
            EXPECT_TRUE(r.text.empty());
        }
        // Moves the seed on even when no byte was drawn. Without this the empty first round would
        // leave it at 99, and every later round would be empty too.
        seed = seed * 1664525u + 1013904223u;
    }
}

}  // namespace
