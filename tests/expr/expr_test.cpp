// The evaluators, assignment and variables, run statement by statement on
// a machine over the fake host, with results read from the variables.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "core/frames.h"
#include "exec/exec.h"
#include "expr/element.h"
#include "expr/expr.h"
#include "program/program.h"
#include "support/test_machine.h"
#include "tools/tools.h"

namespace {

using core::ErrorCode;
using testing_support::TestMachine;

// An empty error means the program ran to its end. The line is of use only beside an error, and
// stays 0 when the failing statement lies in no program line.
struct Outcome {
    std::optional<ErrorCode> error;
    std::uint16_t line = 0;
};

// Tokenizes, loads and runs a program; stops at the first error.
Outcome run(TestMachine& t, const std::string& text) {
    // The text becomes the bytes of a program file first, and those are what the machine loads.
    // The check is an EXPECT because a fatal ASSERT cannot stand in a function that returns a
    // value.
    const tools::TokenizeResult file = tools::tokenizeProgram(text);
    EXPECT_TRUE(file.ok()) << file.error;
    t.load(std::string(file.file.begin(), file.file.end()));
    core::Machine& m = t.m;
    Outcome o;
    try {
        // Preparation stands inside the try with the run, so an error raised before the first
        // statement also comes back as an outcome.
        t.prepareRun();
        (void)exec::runStatements(m);
    } catch (const core::BasicError& e) {
        // A statement that fails after creating a variable would leave it half made. It is taken
        // back here, before a test looks at the variables.
        if (m.vars.variableCreated) vars::rollBackCreation(m);
        o.error = e.error;
        // The line is found from the start of the statement that failed, not from where the
        // reading of the text had got to.
        auto line = program::lineContaining(m, m.context.statementStart);
        o.line = line ? *line : 0;
    }
    return o;
}

// Builds the attribute byte that goes with the letter in name[0]. The digit, if there is one,
// replaces kNoDigit, and a dollar sign then adds the string flag: "A1" gives 1, "A$" gives
// kNoDigit with kStringName, "A1$" gives 1 with kStringName.
std::uint8_t attributeOf(const std::string& name) {
    std::uint8_t a = vars::kNoDigit;
    std::size_t i = 1;
    if (i < name.size() && name[i] >= '0' && name[i] <= '9') a = static_cast<std::uint8_t>(name[i++] - '0');
    if (i < name.size() && name[i] == '$') a |= vars::kStringName;
    return a;
}

std::string numberText(const decimal::Decimal& d) {
    decimal::NumberFormat f{0, '#', 0, 0};
    decimal::NumberText out;
    // A number that cannot be formatted becomes "?", which matches no expected value in the
    // tables, so the case fails with a visible sign.
    if (decimal::formatNumber(d, f, out) != decimal::DecStatus::Ok) return "?";
    std::string s(out.text());
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A scalar's value as text: numbers formatted freely, strings as bytes.
std::string value(TestMachine& t, const std::string& name) {
    // The letter and the attribute together name the variable, and the string flag chooses the way
    // to read it. A variable the program never set can be read too: a string then shows its fill
    // characters.
    const std::uint8_t letter = static_cast<std::uint8_t>(name[0]);
    const std::uint8_t attribute = attributeOf(name);
    if ((attribute & vars::kStringName) == 0)
        return numberText(expr::variableNumber(t.m, vars::numericVariable(t.m, letter, attribute)));
    // Reading a string variable also takes a range written after its name in the program text. The
    // pointer must stand where there is none, or the value could come back cut. This moves the
    // machine's place in the program, so values are read after the run.
    t.m.program.textPointer = program::kLineStart;   // no range follows there
    const vars::StringRef s = vars::readStringVariable(t.m, letter, attribute);
    const auto bytes = vars::bytesOf(t.m, s.value());
    return std::string(bytes.begin(), bytes.end());
}

// One row of the tables below: the program to run, the variable to read afterwards, written as
// attributeOf() takes it, and its value as the text that value() gives.
struct ValueCase {
    const char* program;
    const char* name;
    const char* expected;
};

class Values : public ::testing::TestWithParam<ValueCase> {};

TEST_P(Values, Hold) {
    TestMachine t;
    const Outcome o = run(t, GetParam().program);
    // A failed run ends the test here, since the variable would hold nothing worth comparing.
    ASSERT_FALSE(o.error) << core::errorMessage(*o.error) << " in line " << o.line;
    EXPECT_EQ(value(t, GetParam().name), GetParam().expected) << GetParam().program;
    // Checked after the value has been read, so the read must leave the stack level as well.
    EXPECT_EQ(t.m.stack.top, core::kStackBase) << "the statements left values on the stack";
}

// Powers group from the left, so 2 ^ 3 ^ 2 is 8 ^ 2 = 64, and the sign binds tighter still: -2 ^ 2
// is 4. AND goes before OR: 1 OR 0 AND 0 is 1, where plain left to right would give 0. Logical
// operators take any nonzero number as true and give 1 or 0, so 5 XOR 3 is 0. In these cases MOD
// stays nonnegative: -7 MOD 3 is 2, 7 MOD -3 is 1. The nested parentheses in the last row must
// still be accepted.
INSTANTIATE_TEST_SUITE_P(
    Numeric, Values,
    ::testing::Values(
        ValueCase{"10 X = 3 * 4", "X", "12"},
        ValueCase{"10 X = 2 - 3 - 4", "X", "-5"},
        ValueCase{"10 X = 2 ^ 3 ^ 2", "X", "64"},
        ValueCase{"10 X = -2 ^ 2", "X", "4"},
        ValueCase{"10 X = 2 + 3 * 4 ^ 2", "X", "50"},
        ValueCase{"10 X = (2 + 3) * 4", "X", "20"},
        ValueCase{"10 X = 7 / 2", "X", "3.5"},
        ValueCase{"10 X = 2 ^ -2", "X", ".25"},
        ValueCase{"10 X = 1 < 2 AND 3 < 4", "X", "1"},
        ValueCase{"10 X = NOT 1 = 2", "X", "1"},
        ValueCase{"10 X = NOT 0 AND 0", "X", "0"},
        ValueCase{"10 X = 5 OR 0", "X", "1"},
        ValueCase{"10 X = 5 XOR 3", "X", "0"},
        ValueCase{"10 X = 0 EQV 0", "X", "1"},
        ValueCase{"10 X = 1 OR 0 AND 0", "X", "1"},
        ValueCase{"10 X = 3 >= 3 \\ Y = 3 <= 2 \\ X = X * 10 + Y", "X", "10"},
        ValueCase{"10 X = 3 <> 3", "X", "0"},
        ValueCase{"10 X = -3 > -4", "X", "1"},
        ValueCase{"10 X = 7 MOD 3", "X", "1"},
        ValueCase{"10 X = -7 MOD 3", "X", "2"},
        ValueCase{"10 X = 7 MOD -3", "X", "1"},
        ValueCase{"10 X = 5 SGN -1", "X", "-5"},
        ValueCase{"10 X = 0 SGN -1", "X", "0"},
        ValueCase{"10 X = 2 * 3 MOD 4", "X", "2"},
        ValueCase{"10 X = MOD(17, 5)", "X", "2"},
        ValueCase{"10 X = +5", "X", "5"},
        ValueCase{"10 A = 4 \\ X = -A + 1", "X", "-3"},
        ValueCase{"10 X = Y + 1", "X", "1"},
        ValueCase{"10 A1 = 1 \\ A = 2 \\ A2 = 3 \\ X = A1 * 100 + A * 10 + A2", "X", "123"},
        ValueCase{"10 A(3) = 5 \\ A = 2 \\ X = A(3) + A", "X", "7"},
        ValueCase{"10 X := 5", "X", "5"},
        ValueCase{"10 X = (((((((((((((((((((((((((((((((1)))))))))))))))))))))))))))))))", "X", "1"}));

// A string comparison yields a number and acts as one operand of the expression around it: 5 + "A"
// = "A" is 5 + 1 = 6, and 2 * ("A") = "A" = 2 is 2 * 1 = 2, hence 1. Strings are not padded, so
// "AB" differs from "AB " and is less than "ABC".
INSTANTIATE_TEST_SUITE_P(
    StringComparisons, Values,
    ::testing::Values(
        ValueCase{"10 X = \"ABC\" < \"ABD\"", "X", "1"},
        ValueCase{"10 X = \"AB\" < \"ABC\"", "X", "1"},
        ValueCase{"10 X = \"B\" > \"ABC\"", "X", "1"},
        ValueCase{"10 X = \"AB\" = \"AB \"", "X", "0"},
        ValueCase{"10 X = \"AB\" = 'AB'", "X", "1"},
        ValueCase{"10 X = \"A\" <> \"B\"", "X", "1"},
        ValueCase{"10 X = \"B\" <= \"B\"", "X", "1"},
        ValueCase{"10 X = \"\" >= \"A\"", "X", "0"},
        ValueCase{"10 X = 5 + \"A\" = \"A\"", "X", "6"},
        ValueCase{"10 X = (\"A\" + \"B\") = \"AB\"", "X", "1"},
        ValueCase{"10 X = 2 * (\"A\") = \"A\" = 2", "X", "1"},
        ValueCase{"10 A$ = \"Q\" \\ X = A$ = \"Q\" AND 1", "X", "1"},
        ValueCase{"10 X = NOT \"A\" = \"B\"", "X", "1"}));

// Minus removes every character found in the right operand, in whatever order it lists them:
// "HELLO" - "LOH" leaves "E". MIN, MAX and the logical operators go byte by byte and stop at the
// shorter string: "a" AND "_" is 0x61 & 0x5F = 0x41, "A". Joining comes before AND, so "X" + "AB"
// AND "a" is "XAB" AND "a", one byte, 0x58 & 0x61 = 0x40, "@". MATCH gives 0xFF for equal bytes
// and 0 for others, which the OR with "@@@" makes readable.
INSTANTIATE_TEST_SUITE_P(
    StringOperators, Values,
    ::testing::Values(
        ValueCase{"10 A$ = \"ABC\" + \"DEF\"", "A$", "ABCDEF"},
        ValueCase{"10 A$ = \"HELLO\" - \"L\"", "A$", "HEO"},
        ValueCase{"10 A$ = \"ABC\" - \"\"", "A$", "ABC"},
        ValueCase{"10 A$ = \"HELLO\" - \"LOH\"", "A$", "E"},
        ValueCase{"10 A$ = \"AB\" * 3", "A$", "ABABAB"},
        ValueCase{"10 A$ = \"AB\" * 0", "A$", ""},
        ValueCase{"10 A$ = \"AB\" * 2 + \"C\"", "A$", "ABABC"},
        ValueCase{"10 A$ = \"AB\" * 2 * 2", "A$", "ABABABAB"},
        ValueCase{"10 A$ = \"ABCD\" MIN \"BBB\"", "A$", "ABB"},
        ValueCase{"10 A$ = \"ABCD\" MAX \"BBB\"", "A$", "BBC"},
        ValueCase{"10 A$ = (\"ABC\" MATCH \"ABD\") OR \"@@@\"", "A$", "\xFF\xFF@"},
        ValueCase{"10 A$ = \"a\" AND \"_\"", "A$", "A"},
        ValueCase{"10 A$ = \"A\" OR \" \"", "A$", "a"},
        ValueCase{"10 A$ = \"A\" XOR \" \"", "A$", "a"},
        ValueCase{"10 A$ = \"A\" EQV \"A\"", "A$", "\xFF"},
        ValueCase{"10 A$ = NOT \"\x0F\"", "A$", "\xF0"},
        ValueCase{"10 A$ = NOT (NOT \"A\" + \"B\")", "A$", "AB"},
        ValueCase{"10 A$ = \"X\" + \"AB\" AND \"a\"", "A$", "@"},
        ValueCase{"10 A$ = 'SAY \"HI\"'", "A$", "SAY \"HI\""},
        ValueCase{"10 A$ = \"IT'S\"", "A$", "IT'S"},
        ValueCase{"10 A$ = \"HELLO\"(2:3)", "A$", "ELL"},
        ValueCase{"10 A$ = \"HELLO\"(2)(2)", "A$", "LLO"},
        ValueCase{"10 A$ = (\"AB\" + \"CD\")(2,3)", "A$", "BC"},
        ValueCase{"10 B$ = \"QQ\" \\ A$ = B$ + B$", "A$", "QQQQ"}));

// Places count from 1. A comma gives first and last place, a colon gives start and length: of
// "ABCDEF", (2,4) is "BCD" and (2:2) is "BC". Without a start the range is taken from the end, and
// without a length it is one character. Ranges chain, so (2:4)(:2) is "BCDE" and then "DE". In
// A$(3) = A$ source and target overlap: the result "ABABCD" needs the old bytes, where a plain
// forward copy would give "ABABAB".
INSTANTIATE_TEST_SUITE_P(
    Substrings, Values,
    ::testing::Values(
        ValueCase{"10 A$ = \"ABCDEF\" \\ B$ = A$(3)", "B$", "CDEF"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ B$ = A$(2,4)", "B$", "BCD"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ B$ = A$(2:2)", "B$", "BC"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ B$ = A$(2:)", "B$", "B"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ B$ = A$(:2)", "B$", "EF"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ B$ = A$(:)", "B$", "F"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ B$ = A$(5,2)", "B$", ""},
        ValueCase{"10 A$ = \"ABCDEF\" \\ B$ = A$(9)", "B$", ""},
        ValueCase{"10 A$ = \"ABCDEF\" \\ B$ = A$(:9)", "B$", "ABCDEF"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ B$ = A$(2)(2)", "B$", "CDEF"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ B$ = A$(2:4)(:2)", "B$", "DE"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ A$ = A$(3)", "A$", "CDEF"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ A$(3) = A$", "A$", "ABABCD"},
        ValueCase{"10 B$ = \"X\"", "A$", "          "}));

// Into a range, = overwrites only as many characters as the source has and moves nothing, while :=
// replaces the whole range and shifts the tail: with "X" into (2:3) of "ABCDEF" they give "AXCDEF"
// and "AXEF". An undimensioned string holds ten characters, and what runs past them is dropped.
// The last row inserts the string into itself: "A", the old "ABCDEF", then "DEF".
INSTANTIATE_TEST_SUITE_P(
    Assignment, Values,
    ::testing::Values(
        ValueCase{"10 A$ = \"ABCDEF\" \\ A$(2:3) = \"X\"", "A$", "AXCDEF"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ A$(2:3) := \"X\"", "A$", "AXEF"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ A$(2:1) := \"XYZ\"", "A$", "AXYZCDEF"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ A$(2:1) := \"123456789012\"", "A$", "A123456789"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ A$(2:2) := \"XY\"", "A$", "AXYDEF"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ A$(7) := \"GH\"", "A$", "ABCDEFGH"},
        ValueCase{"10 A$ = \"ABCDEFGH\" \\ A$(3:1) := \"XYZ\"", "A$", "ABXYZDEFGH"},
        ValueCase{"10 A$ = \"ABCDEFGH\" \\ A$(3:1) := \"WXYZ\"", "A$", "ABWXYZDEFG"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ A$(2:3) := \"\"", "A$", "AEF"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ A$(2:3) = \"\"", "A$", "ABCDEF"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ A$ := \"XY\"", "A$", "XY"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ A$ = \"\"", "A$", ""},
        ValueCase{"10 A$ = \"123456789012345\"", "A$", "1234567890"},
        ValueCase{"10 A$ = \"ABCDEF\" \\ A$(2:2) := A$", "A$", "AABCDEFDEF"}));

struct ErrorCase {
    const char* program;
    ErrorCode error;
    std::uint16_t line;
};

class Errors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(Errors, Raised) {
    TestMachine t;
    const Outcome o = run(t, GetParam().program);
    // The outcome's error is dereferenced below, so a program that ran through has to stop the
    // test here.
    ASSERT_TRUE(o.error) << GetParam().program;
    // Comparing the messages instead of the codes makes a failure print both errors in words.
    EXPECT_EQ(core::errorMessage(*o.error), core::errorMessage(GetParam().error)) << GetParam().program;
    EXPECT_EQ(o.line, GetParam().line) << GetParam().program;
}

// Mixing strings and numbers is a Type error, a token that cannot stand at its place is
// OutOfContext, and a missing or unexpected character is Syntax. A(11) passes the bound of an
// undimensioned array, though A(3) is accepted in the numeric table. Both numeric and string
// expressions must run into the depth limit.
INSTANTIATE_TEST_SUITE_P(
    All, Errors,
    ::testing::Values(
        ErrorCase{"10 X = 1\n20 X = \"A\"", ErrorCode::Type, 20},
        ErrorCase{"10 X = A$", ErrorCode::Type, 10},
        ErrorCase{"10 A$ = 5", ErrorCode::Type, 10},
        ErrorCase{"10 A$ = \"A\" + 5", ErrorCode::Type, 10},
        ErrorCase{"10 A$ = \"A\" + B", ErrorCode::Type, 10},
        ErrorCase{"10 X = \"A\" = 5", ErrorCode::Type, 10},
        ErrorCase{"10 X = (\"A\") + 1", ErrorCode::Type, 10},
        ErrorCase{"10 X = 1 + NOT \"A\"", ErrorCode::Type, 10},
        ErrorCase{"10 X = INT(\"A\")", ErrorCode::Type, 10},
        ErrorCase{"10 A$ = INT(2)", ErrorCode::Type, 10},
        ErrorCase{"10 A$ = \"A\" + (-1)", ErrorCode::OutOfContext, 10},
        ErrorCase{"10 X = 1 + GOTO", ErrorCode::OutOfContext, 10},
        ErrorCase{"10 X = THEN", ErrorCode::OutOfContext, 10},
        ErrorCase{"10 X = * 2", ErrorCode::OutOfContext, 10},
        ErrorCase{"10 X = 1 +", ErrorCode::Syntax, 10},
        ErrorCase{"10 X = (1 + 2", ErrorCode::Syntax, 10},
        ErrorCase{"10 X = ,", ErrorCode::Syntax, 10},
        ErrorCase{"10 X 5", ErrorCode::Syntax, 10},
        ErrorCase{"10 X = 1 A", ErrorCode::Syntax, 10},
        ErrorCase{"10 A$ = \"ABC", ErrorCode::Syntax, 10},
        ErrorCase{"10 A$ = \"ABC\"(0)", ErrorCode::OutOfBounds, 10},
        ErrorCase{"10 A$ = \"ABC\"(1;2)", ErrorCode::Syntax, 10},
        ErrorCase{"10 A$ = \"AB\" * -1", ErrorCode::OutOfBounds, 10},
        ErrorCase{"10 A$ = \"AB\" * 40000", ErrorCode::OutOfBounds, 10},
        ErrorCase{"10 X = A(11)", ErrorCode::OutOfBounds, 10},
        ErrorCase{"10 X = A(1, 2)", ErrorCode::Syntax, 10},
        ErrorCase{"10 X = 1 / 0", ErrorCode::DivisionByZero, 10},
        ErrorCase{"10 X = 9E62 * 10", ErrorCode::NumericOverflow, 10},
        ErrorCase{"10 X = 1\n20 X = ((((((((((((((((((((((((((((((((1))))))))))))))))))))))))))))))))", ErrorCode::ExpressionDepth, 20},
        ErrorCase{"10 A$ = ((((((((((((((((((((((((((((((((((\"A\"))))))))))))))))))))))))))))))))))", ErrorCode::ExpressionDepth, 10}));

TEST(Variables, AFailedStatementLeavesNoNewVariable) {
    TestMachine t;
    const Outcome o = run(t, "10 A = 1\n20 B = 1 / 0");
    ASSERT_TRUE(o.error);
    // Taken before the lookups, because findVariable creates what it does not find and so moves
    // the top itself.
    const std::uint16_t top = t.m.memory.variablesTop;
    EXPECT_EQ(vars::findVariable(t.m, 'B', vars::kNoDigit).creation, vars::Creation::Created);
    // The lookup alone adds three bytes: the attribute and the two-byte link to the next entry.
    // The sum comes out only if the failed statement's B had been removed completely.
    EXPECT_EQ(t.m.memory.variablesTop, top + 3);
    EXPECT_EQ(vars::findVariable(t.m, 'A', vars::kNoDigit).creation, vars::Creation::Existing);
}

TEST(Variables, FourthEntryMovesToTheFront) {
    TestMachine t;
    ASSERT_FALSE(run(t, "10 A = 1 \\ A1 = 2 \\ A2 = 3 \\ A3 = 4 \\ X = A3").error);
    // The chain's head now names A3, and the order of the first three stays.
    auto head = [&] {
        // The chain heads are two-byte offsets, low byte first. The numeric scalars of a letter
        // use the head 26 places after the letter's own index, so for A this is entry 26, at byte
        // 52 of the table.
        const std::uint16_t chain = vars::kChainHeads + 2 * ('A' - 'A' + 26);
        return static_cast<std::uint16_t>(t.m.var(chain) | (t.m.var(chain + 1) << 8));
    };
    // An entry begins with its attribute, here digit 3. The links give 0x0F, 1, 2 before the last
    // lookup; finding A3 in fourth place moves it ahead of them, which makes 3, 0x0F, 1, 2.
    EXPECT_EQ(t.m.var(head()), 0x03);
    const auto next = [&](std::uint16_t e) { return static_cast<std::uint16_t>(t.m.var(e + 1) | (t.m.var(e + 2) << 8)); };
    EXPECT_EQ(t.m.var(next(head())), 0x0F);
    EXPECT_EQ(t.m.var(next(next(head()))), 0x01);
    EXPECT_EQ(t.m.var(next(next(next(head())))), 0x02);
}

TEST(Variables, StringNamesWithAndWithoutParenthesisAreOne) {
    TestMachine t;
    // Were the two spellings separate variables, the J would go into another string and A$ would
    // still be HELLO.
    ASSERT_FALSE(run(t, "10 A$ = \"HELLO\" \\ A$(1:1) = \"J\"").error);
    EXPECT_EQ(value(t, "A$"), "JELLO");
}

TEST(Variables, NewStringsUseTheFillCharacterOfTheirCreation) {
    TestMachine t;
    // No program runs here: the read in value() creates C$, so the fill character must be set
    // before it.
    t.m.vars.fillCharacter = '*';
    EXPECT_EQ(value(t, "C$"), "**********");
}

// A condition comparing a string with a literal leaves, above the top, the
// comparison's value over the first bytes of the two strings and the rest of
// the literal after it, as the climb leaves them.
TEST(StringConditions, LeaveTheComparisonsValueOverTheStrings) {
    // The value is the one the comparison leaves at the stack's base, not the result of the whole
    // condition.
    struct Case {
        const char* program;
        decimal::Decimal value;
        std::string after;   // the next five bytes
    };
    // After AND, its right operand's bytes lie just above the comparison's.
    const Case cases[] = {
        {"10 A$ = \"ABCD\" \\ IF A$(2:1) = \"BCDEFGHIJKLM\" THEN END\n", decimal::kZero, "IJKLM"},
        {"10 A$ = \"ABCD\" \\ IF A$(2:1) < \"BCDEFGHIJKLM\" THEN END\n", decimal::kOne, "IJKLM"},
        {"10 A$ = \"ABCD\" \\ IF A$(2:1) < 'BCDEFGHIJKLM' AND 1 THEN END\n", decimal::kOne,
         std::string("\x10\0\0\0\0", 5)},
    };
    for (const Case& c : cases) {
        TestMachine t;
        const Outcome o = run(t, c.program);
        ASSERT_FALSE(o.error) << c.program;
        std::string bytes;
        // Thirteen bytes are the eight of a packed number and the five after it. They lie above
        // the top, where the next use of the stack may overwrite them, so they are read before
        // anything else is done with the machine.
        for (std::uint16_t i = 0; i < 13; ++i)
            bytes.push_back(static_cast<char>(t.m.data(static_cast<std::uint16_t>(core::kStackBase + i))));
        // The left string "B" and the twelve-byte literal fill offsets 0 to 12. The eight-byte
        // result covers "B" and "BCDEFGH", which leaves "IJKLM" from offset 8. In the AND case the
        // packed 1 of the right operand has replaced those five.
        const std::string expected =
            std::string(c.value.bytes.begin(), c.value.bytes.end()) + c.after;
        EXPECT_EQ(bytes, expected) << c.program;
    }
}

TEST(Functions, DefinitionsAreRegisteredOnce) {
    TestMachine t;
    // The parameter's name does not tell definitions apart: A(X) and A(Y) are the same function,
    // and the error belongs to the second DEF.
    const Outcome o = run(t, "10 DEF FN A(X) = X\n20 DEF FN A(Y) = Y");
    ASSERT_TRUE(o.error);
    EXPECT_EQ(*o.error, ErrorCode::DoubleFnDef);
    EXPECT_EQ(o.line, 20);
}

// What a program switch does when the text changes under the definitions
// (the variables kept): every definition is forgotten, a call of one is
// "FN Def", and the new text's DEFs register without "Double FN Def".
TEST(Functions, ClearedDefinitionsAreForgottenUntilTheNextTextRegistersItsOwn) {
    TestMachine t;
    ASSERT_FALSE(run(t, "10 DEF FNA(X) = X * 2\n20 DEF FNB$ = \"B\"\n30 Y = FNA(4)").error);
    EXPECT_EQ(value(t, "Y"), "8");
    vars::clearFunctionDefinitions(t.m);
    EXPECT_FALSE(t.m.run.functionsRegistered);

    // The old text must go as well, or its DEF lines could register again in the next run.
    program::clearProgram(t.m);
    const Outcome forgotten = run(t, "10 Y = 1\n20 Y = FNA(4)");
    ASSERT_TRUE(forgotten.error);
    EXPECT_EQ(*forgotten.error, ErrorCode::FnDef);
    EXPECT_EQ(forgotten.line, 20);

    vars::clearFunctionDefinitions(t.m);
    program::clearProgram(t.m);
    // The new text defines the same two names in the other order and with other bodies. FNA(4)
    // giving 5 instead of 8 proves that the new definition is the one called.
    ASSERT_FALSE(run(t, "10 DEF FNB$ = \"C\"\n20 DEF FNA(X) = X + 1\n30 Y = FNA(4)\n40 Z$ = FNB$").error);
    EXPECT_EQ(value(t, "Y"), "5");
    EXPECT_EQ(value(t, "Z$"), "C");
}

TEST(RunStack, WalkerRelocatesForFramesBelowLocals) {
    TestMachine t;
    core::Machine& m = t.m;
    // A FOR frame whose variable sits at 0x0200, under a LOCAL frame holding
    // one string item and one numeric item.
    std::uint16_t at = expr::reserve(m, 33);
    // The variable's address stands low byte first at offsets 30 and 31, and the frame's kind is
    // in its last byte. With the kind uppermost, the stack can be walked from the top down.
    m.setData(static_cast<std::uint16_t>(at + 30), 0x00);
    m.setData(static_cast<std::uint16_t>(at + 31), 0x02);
    m.setData(static_cast<std::uint16_t>(at + 32), core::frames::kFor);
    // Saved items lie between this zero mark and the LOCAL byte. A walk from the top meets the
    // items first, and the mark tells it that the next frame begins below.
    at = expr::reserve(m, 2);   // end of saved items
    m.setData(at, 0);
    m.setData(static_cast<std::uint16_t>(at + 1), 0);
    at = expr::reserve(m, 3 + 1 + 2);   // "ABC", its length, its tag
    // A string item takes as much room as its length says, so the length lies directly under the
    // tag, where a downward walk can read it: 3 + 1 + 2 = 6 bytes here. The three characters are
    // never set, as the walk only steps over them.
    m.setData(static_cast<std::uint16_t>(at + 3), 3);
    m.setData(static_cast<std::uint16_t>(at + 4), 0x8F);
    m.setData(static_cast<std::uint16_t>(at + 5), 'S');
    // A numeric item has a fixed size: eight bytes of value under a two-byte tag.
    at = expr::reserve(m, 8 + 2);
    m.setData(static_cast<std::uint16_t>(at + 8), 0x0F);
    m.setData(static_cast<std::uint16_t>(at + 9), 'N');
    at = expr::reserve(m, 1);
    m.setData(at, core::frames::kLocal);
    // Addresses above 0x0100 go down by 0x20, so the loop variable's 0x0200 becomes 0x01E0. To
    // reach it the walk has to step over both items exactly.
    vars::relocateLoopFrames(m, 0x0100, 0x20);
    const std::uint16_t forFrame = core::kStackBase;
    EXPECT_EQ(m.data(forFrame + 30) | (m.data(forFrame + 31) << 8), 0x01E0);
    // The variable now lies below 0x0300, so its address must stay as it is.
    vars::relocateLoopFrames(m, 0x0300, 0x20);
    EXPECT_EQ(m.data(forFrame + 30) | (m.data(forFrame + 31) << 8), 0x01E0);
    m.setData(at, 9);   // an expression temporary on top: nothing is walked
    vars::relocateLoopFrames(m, 0x0100, 0x20);
    // An unknown kind under a LOCAL frame must raise an error, unlike one on top, which just ends
    // the walk. The top is made a LOCAL frame again so that the walk gets down to this byte.
    m.setData(forFrame + 32, 9);   // a damaged frame
    m.setData(at, core::frames::kLocal);
    EXPECT_THROW(vars::relocateLoopFrames(m, 0x0100, 0x20), core::BasicError);
    // The error also empties the stack, so the damaged frames are not met a second time.
    EXPECT_EQ(m.stack.top, core::kStackBase);
}

TEST(RunStack, ReservationPastTheSegmentIsMemoryFull) {
    TestMachine t;
    // A reservation returns the old top, which is the address of the new room. On an empty stack
    // that is the base, even for zero bytes.
    EXPECT_EQ(expr::reserve(t.m, 0), core::kStackBase);
    try {
        (void)expr::reserve(t.m, 0x10000 - core::kStackBase);
        FAIL();
    } catch (const core::BasicError& e) {
        EXPECT_EQ(e.error, ErrorCode::MemoryFull);
    }
    // A refused reservation must leave the top alone. The next line then takes one byte less,
    // which brings the top to 0xFFFF, the last value sixteen bits can hold.
    EXPECT_EQ(t.m.stack.top, core::kStackBase);
    EXPECT_EQ(expr::reserve(t.m, 0xFFFF - core::kStackBase), core::kStackBase);
}

}  // namespace

namespace {

// Random statement text after valid line headers: assignments whose rest is
// any bytes (no separators, so no other statement gets to run). Every run
// must end in one of the interpreter's errors or normally, reading nothing
// outside the text, the stack and the variables (the sanitizer build checks).
TEST(BadInput, RandomAssignmentsEndInTheSystemsErrors) {
    // The fixed seed gives the same programs in each run, so a failing round can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        // Bits 16 to 23 are used because the lowest bits of such a generator repeat after very
        // short periods.
        return static_cast<std::uint8_t>(seed >> 16);
    };
    for (int round = 0; round < 4000; ++round) {
        TestMachine t;
        core::Machine& m = t.m;
        std::uint16_t p = program::kFirstRecord;
        const int lines = 1 + next() % 3;
        for (int line = 0; line < lines; ++line) {
            const int length = 2 + next() % 60;
            const std::uint16_t record = p;
            // A record counts itself whole: one length byte, two of line number, the text and the
            // closing 0x0D, so length + 4. The longest is 61 + 4 = 65, which fits the byte.
            program::setText(m, p++, static_cast<std::uint8_t>(length + 4));
            program::setText(m, p++, static_cast<std::uint8_t>(10 * (line + 1)));
            program::setText(m, p++, 0);
            // A letter in front makes the statement an assignment. It is part of the length, so
            // the loop for the rest starts at 1.
            program::setText(m, p++, static_cast<std::uint8_t>('A' + next() % 26));
            for (int i = 1; i < length; ++i) {
                std::uint8_t b = next();
                // In even rounds the seven bytes after the letter come from 0xDF to 0xFF; the next
                // line then turns 0xFF into a quote.
                if (round % 2 == 0 && i < 8) b = static_cast<std::uint8_t>(0xDF + b % 0x21);   // dense in operators
                // A 0x0D or a separator inside the text would end the statement early and let
                // another kind of statement run. Each becomes a quote, which also brings in
                // unfinished strings.
                if (b == 0x0D || b == '\\' || b == ']' || b == 0x9A || b == 0xFF) b = '"';
                program::setText(m, p++, b);
            }
            program::setText(m, p++, 0x0D);
            ASSERT_EQ(p, record + length + 4);
        }
        program::setText(m, p, program::kEndMarker);
        program::setProgramEnd(m, p);
        // The program was written straight into memory, without the helper's load and prepareRun.
        // The running flag, the line start, the links and the text pointer are therefore set by
        // hand before the run.
        m.run.programRunning = true;
        program::setText(m, program::kLineStart, 0x0D);
        try {
            program::linkProgram(m);
            m.program.textPointer = program::kFirstStatement;
            (void)exec::runStatements(m);
        } catch (const core::BasicError&) {
            if (m.vars.variableCreated) vars::rollBackCreation(m);
        }
        // The top may stand one past the limit, which means that the area is exactly full.
        EXPECT_LE(m.memory.variablesTop, m.memory.variablesLimit() + 1u);
        // Errors often strike deep inside parentheses, and the depth count must return to zero
        // even then, or later expressions would have fewer levels left.
        EXPECT_EQ(m.expr.depthUsed, 0);
    }
}

// MATCH and SEARCH's plain equal form find the first place of a key by a
// scan for its first bytes: against a place-by-place model on random texts
// of two letters (many near misses) and of four (long runs without a hit,
// so that the scan's blocks and its last look both count), keys longer than
// the text, empty ones, and starts past the end.
TEST(StringSearch, MatchAndSearchFindTheFirstPlace) {
    // Both scans: 32 places at a time (where the processor has it) and sixteen.
    for (const bool wide : {true, false}) {
        // The choice of scan lasts beyond one machine, so it is set once for all the rounds and
        // put back to wide at the end of the test.
        expr::setWideStringScan(wide);
        // Seeding inside the loop gives both scans the same texts, keys and starts.
        std::mt19937 rng(0x5eed0301);
        std::uint32_t letters = 2;
        auto word = [&rng, &letters](std::size_t n) {
            std::string w;
            for (std::size_t i = 0; i < n; ++i) w += static_cast<char>('A' + rng() % letters);
            return w;
        };
        for (int round = 0; round < 800; ++round) {
            // word() holds letters by reference, so this must come before the text and the key are
            // made.
            letters = round % 2 == 0 ? 2 : 4;
            // Texts have up to 30 characters in two rounds out of four and up to 80 in the others,
            // the most that T$ is dimensioned for.
            const std::string text = word(rng() % (round % 4 < 2 ? 31 : 81));
            const std::string key = word(rng() % 5);
            // Starts run from 1 to three past the last character, where MATCH has to answer 0.
            const std::size_t from = 1 + rng() % (text.size() + 3);
            std::size_t match = 0;
            std::size_t first = 0;
            // An empty key is found nowhere: both results stay 0, though std::string::find would
            // report place 0 for it.
            if (!key.empty()) {
                // The start counts from 1 and p from 0. For "ABAB", the key "AB" and start 2, p =
                // 1 fails and p = 2 hits, so MATCH gives 3, while SEARCH, which ignores the start,
                // gives 1. The bound is written as a sum because a subtraction would wrap when the
                // key is longer than the text.
                for (std::size_t p = from - 1; match == 0 && p + key.size() <= text.size(); ++p)
                    if (text.compare(p, key.size(), key) == 0) match = p + 1;
                const std::size_t at = text.find(key);
                if (at != std::string::npos) first = at + 1;
            }
            TestMachine t;
            const Outcome o = run(t, "10 DIM T$(80), K$(8) \\ T$ = \"" + text + "\" \\ K$ = \"" + key + "\"\n"
                                     "20 M = MATCH(T$, K$, " + std::to_string(from) + ") \\ S = SEARCH(T$ = K$)\n");
            ASSERT_FALSE(o.error.has_value()) << text << " / " << key;
            EXPECT_EQ(value(t, "M"), std::to_string(match)) << text << " / " << key << " from " << from;
            EXPECT_EQ(value(t, "S"), std::to_string(first)) << text << " / " << key;
        }
    }
    expr::setWideStringScan(true);
}

// The subscripts' conversion on the packed bytes answers every unsigned and
// agrees with the general conversion wherever it answers: on random numbers
// of every exponent near the small ones, fractions, negatives and damaged
// digits among them.
TEST(SmallUnsigned, AgreesWithTheGeneralConversion) {
    // The counter is wider than the values: a sixteen-bit one would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (std::uint32_t v = 0; v <= 0xFFFF; ++v) {
        const decimal::Decimal d = decimal::unsignedToDecimal(static_cast<std::uint16_t>(v));
        std::uint16_t out = 0;
        ASSERT_TRUE(expr::smallUnsigned(d.bytes.data(), out)) << v;
        ASSERT_EQ(out, v);
    }
    std::mt19937 rng(0x5eed0e1e);
    for (int i = 0; i < 200000; ++i) {
        decimal::Decimal d{};
        for (std::size_t b = 0; b < 7; ++b) {
            // Mostly digits, mostly zero past the first few, now and then a stray nibble.
            const unsigned hi = rng() % 16 < 13 ? rng() % 10 : rng() % 16;
            const unsigned lo = rng() % 16 < 13 ? rng() % 10 : rng() % 16;
            d.bytes[6 - b] = static_cast<std::uint8_t>(b > 2 && rng() % 2 ? 0 : hi << 4 | lo);
        }
        // The last byte holds the exponent, here 0x3F to 0x46, with the sign in bit 0x80 for about
        // one number in eight.
        d.bytes[7] = static_cast<std::uint8_t>(0x3F + rng() % 8 + (rng() % 8 == 0 ? 0x80 : 0));
        // A zero exponent marks the number zero, whatever digits are left in the other bytes.
        if (rng() % 50 == 0) d.bytes[7] = 0;
        std::uint16_t out = 0;
        // The quick conversion may decline a number, and then there is nothing to compare. Once it
        // answers, the general one must succeed with the same value.
        if (!expr::smallUnsigned(d.bytes.data(), out)) continue;
        const decimal::UnsignedResult r = decimal::decimalToUnsigned(d);
        ASSERT_EQ(r.status, decimal::DecStatus::Ok) << i;
        ASSERT_EQ(r.value, out) << i;
    }
}

// A sum of a whole scalar and a whole literal in a subscript is added as
// integers: the packed form of every such sum that fits is the operator's own
// result, for scalars of every length and literals of every length; and the
// whole-number test answers only for numbers with no fraction, as their
// packed form of the value it gives; the short packing is the general one.
TEST(WholeSums, AreTheOperatorsResults) {
    // The literals cover every length from one to five digits, with both sides of the steps from 9
    // to 10 and from 99 to 100, and the largest value that fits.
    const std::uint16_t literals[] = {0, 1, 2, 9, 10, 99, 100, 4096, 65535};
    for (std::uint32_t v = 0; v <= 0xFFFF; ++v) {
        const decimal::Decimal k = decimal::unsignedToDecimal(static_cast<std::uint16_t>(v));
        std::uint64_t word;
        // Copying the bytes gives the word in the machine's own byte order and avoids reading a
        // byte array through a pointer of another type.
        std::memcpy(&word, k.bytes.data(), 8);
        std::uint16_t whole = 0;
        ASSERT_TRUE(expr::unsignedOfWord<true>(word, whole)) << v;
        ASSERT_EQ(whole, v);
        ASSERT_EQ(decimal::wholeDecimal(v).bytes, k.bytes) << v;
        // The operators near every change of the digits' count.
        if (!(v < 1200 || (v >= 9890 && v < 10110) || v >= 65400)) continue;
        for (const std::uint16_t l : literals) {
            const decimal::Decimal lit = decimal::unsignedToDecimal(l);
            // Each entry pairs the decimal operator's result with the same sum in plain integers.
            // For v = 100 and l = 99 the integers are 199, 1 and -1.
            const struct {
                decimal::DecResult operated;
                long integer;
            } sums[] = {{decimal::addOperator(k, lit), long{v} + l},
                        {decimal::subtractOperator(k, lit), long{v} - l},
                        {decimal::subtractOperator(lit, k), long{l} - v}};
            for (const auto& sum : sums) {
                // Results outside sixteen bits, such as 0 - 1 or 65535 + 1, have no packed
                // unsigned form to compare with.
                if (sum.integer < 0 || sum.integer > 0xFFFF) continue;
                ASSERT_EQ(sum.operated.status, decimal::DecStatus::Ok) << v << " " << l;
                // The bytes are compared, not the values, so an equal number packed in another way
                // would fail.
                ASSERT_EQ(sum.operated.value.bytes,
                          decimal::unsignedToDecimal(static_cast<std::uint16_t>(sum.integer)).bytes)
                    << v << " " << l << " " << sum.integer;
            }
        }
    }
    std::mt19937 rng(0x5eed5a5e);
    for (int i = 0; i < 200000; ++i) {
        decimal::Decimal d{};
        for (std::size_t b = 0; b < 7; ++b) {
            const unsigned hi = rng() % 16 < 13 ? rng() % 10 : rng() % 16;
            const unsigned lo = rng() % 16 < 13 ? rng() % 10 : rng() % 16;
            d.bytes[6 - b] = static_cast<std::uint8_t>(b > 1 && rng() % 4 ? 0 : hi << 4 | lo);
        }
        d.bytes[7] = static_cast<std::uint8_t>(0x3F + rng() % 8 + (rng() % 8 == 0 ? 0x80 : 0));
        if (rng() % 50 == 0) d.bytes[7] = 0;
        std::uint64_t word;
        std::memcpy(&word, d.bytes.data(), 8);
        std::uint16_t whole = 0;
        if (!expr::unsignedOfWord<true>(word, whole)) continue;
        // This asks for more than an equal value: packing the answer must give back the very bytes
        // that were tested. A 2.5 taken for 2 would fail here, and so would a number with stray
        // digits.
        ASSERT_EQ(decimal::unsignedToDecimal(whole).bytes, d.bytes) << i;
    }
}

}  // namespace

// The packing of whole numbers gives the conversion's bytes, in its table
// of small ones and past it.
TEST(WholeNumber, AgreesWithTheConversionForEverySixteenBitValue) {
    // Going through all 65536 values covers the table, the values past it and the border between
    // them, without the test having to know where the table ends.
    for (std::uint32_t v = 0; v <= 0xFFFF; ++v) {
        const auto value = static_cast<std::uint16_t>(v);
        ASSERT_EQ(decimal::wholeDecimal(value).bytes, decimal::unsignedToDecimal(value).bytes) << v;
    }
}
