// Array records byte for byte in the variables block, re-dimensioning with
// the gap closed behind it, and the refusals DIM makes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/frames.h"
#include "exec/exec.h"
#include "expr/expr.h"
#include "support/test_machine.h"
#include "tools/tools.h"

namespace {

using core::ErrorCode;
using testing_support::TestMachine;

// Tokenizes, loads and runs a whole program. An empty result means it ran without a BASIC error,
// so callers use ASSERT_FALSE for success; otherwise the result is the error's code. The machine
// keeps its state either way, which lets the tests inspect variables and stack afterwards.
std::optional<ErrorCode> run(TestMachine& t, const std::string& text) {
    const tools::TokenizeResult file = tools::tokenizeProgram(text);
    EXPECT_TRUE(file.ok()) << file.error;
    t.load(std::string(file.file.begin(), file.file.end()));
    core::Machine& m = t.m;
    try {
        t.prepareRun();
        (void)exec::runStatements(m);
    } catch (const core::BasicError& e) {
        // An error can strike while a variable is still being created. Undoing that creation first
        // means the tests never search a table with a half-made entry at its end.
        if (m.vars.variableCreated) vars::rollBackCreation(m);
        return e.error;
    }
    return std::nullopt;
}

// Words in the variables block are stored low byte first.
std::uint16_t word(const core::Machine& m, std::uint16_t at) {
    return static_cast<std::uint16_t>(m.var(at) | (m.var(static_cast<std::uint16_t>(at + 1)) << 8));
}

std::vector<std::uint8_t> varBytes(const core::Machine& m, std::uint16_t at, std::uint16_t n) {
    std::vector<std::uint8_t> v;
    for (std::uint16_t i = 0; i < n; ++i) v.push_back(m.var(static_cast<std::uint16_t>(at + i)));
    return v;
}

constexpr std::uint8_t kArray = 0x2F;    // no digit, followed by '('
constexpr std::uint8_t kString = 0x8F;   // the key of A$ and A$(...)

// Bounds count from zero, so DIM A(2, 3) stores the counts 3 and 4 and has 12 elements of 8 bytes.
// Three header words and 96 element bytes make the total of 102.
TEST(Arrays, NumericRecordIsCountsThenZeroWordThenRowMajorElements) {
    TestMachine t;
    ASSERT_FALSE(run(t, "10 DIM A(2, 3)\n20 A(1, 2) = 5\n"));
    const vars::VariableSlot a = vars::findVariable(t.m, 'A', kArray);
    ASSERT_EQ(a.creation, vars::Creation::Existing);
    EXPECT_EQ(a.data, vars::kFirstEntry + 3);   // the first entry of the table
    EXPECT_EQ(word(t.m, a.data), 3);
    EXPECT_EQ(word(t.m, a.data + 2), 4);
    EXPECT_EQ(word(t.m, a.data + 4), 0);
    const std::uint16_t elements = static_cast<std::uint16_t>(a.data + 6);
    EXPECT_EQ(t.m.memory.variablesTop, elements + 12 * 8);
    // Element (1, 2) is number 1 x 4 + 2 = 6.
    for (std::uint16_t i = 0; i < 12; ++i) {
        // A number is addressed by its last byte, hence the + 7 on top of the element's start.
        const decimal::Decimal v = expr::variableNumber(t.m, static_cast<std::uint16_t>(elements + 8 * i + 7));
        EXPECT_EQ(decimal::isZero(v), i != 6) << i;
    }
    const vars::DataSize size = vars::variableDataSize(t.m, kArray, a.data);
    EXPECT_EQ(size.elementArea, 96u);
    EXPECT_EQ(size.total, 102u);
}

// The last bound of a string array is the length of its elements, not a dimension: A$(2, 4) is 3
// strings of 4 characters. Each takes a length word and 4 blanks, 6 bytes, so 18 follow the
// header.
TEST(Arrays, StringArrayRecordHasCapacityCountsAndFullLengthFilledElements) {
    TestMachine t;
    ASSERT_FALSE(run(t, "10 DIM A$(2, 4)\n"));
    const vars::VariableSlot a = vars::findVariable(t.m, 'A', kString);
    EXPECT_EQ(word(t.m, a.data), 4);       // capacity: the last bound
    EXPECT_EQ(word(t.m, a.data + 2), 3);   // one dimension of 3
    EXPECT_EQ(word(t.m, a.data + 4), 0);
    const std::vector<std::uint8_t> element{4, 0, ' ', ' ', ' ', ' '};
    for (std::uint16_t i = 0; i < 3; ++i)
        EXPECT_EQ(varBytes(t.m, static_cast<std::uint16_t>(a.data + 6 + 6 * i), 6), element) << i;
    EXPECT_EQ(t.m.memory.variablesTop, a.data + 6 + 18);
}

// Reading B(10) without a DIM creates the array with bounds 0 to 10: a count word, the zero word
// and 11 x 8 element bytes.
TEST(Arrays, DefaultArrayHasElevenZeroElements) {
    TestMachine t;
    ASSERT_FALSE(run(t, "10 X = B(10)\n"));
    const vars::VariableSlot b = vars::findVariable(t.m, 'B', kArray);
    EXPECT_EQ(word(t.m, b.data), 11);
    EXPECT_EQ(word(t.m, b.data + 2), 0);
    EXPECT_EQ(vars::variableDataSize(t.m, kArray, b.data).total, 4u + 88u);
}

// The old A entry takes 3 + 4 + 80 = 87 bytes, and B and C$ must drop by exactly that much. B then
// fills the first 11 bytes of the table, C$ the next 3 + 16, and the new two-element A follows.
TEST(Arrays, RedimensioningRemovesTheOldBlockAndMovesLaterEntriesDown) {
    TestMachine t;
    ASSERT_FALSE(run(t, "10 DIM A(9)\n20 B = 7\n30 C$ = \"XY\"\n40 DIM A(1)\n"));
    // A went to the end; B and C$ moved down by the old record's size.
    const std::uint16_t b = vars::numericVariable(t.m, 'B', 0x0F);
    EXPECT_EQ(b, vars::kFirstEntry + 3 + 7);
    EXPECT_EQ(expr::variableNumber(t.m, b).bytes[0], 0x70);
    const vars::VariableSlot c = vars::findVariable(t.m, 'C', kString);
    EXPECT_EQ(c.data, vars::kFirstEntry + 11 + 3);
    EXPECT_EQ(word(t.m, c.data + 4), 2);   // C$ kept its length
    const vars::VariableSlot a = vars::findVariable(t.m, 'A', kArray);
    EXPECT_EQ(a.data, c.data + 16 + 3);
    EXPECT_EQ(t.m.memory.variablesTop, a.data + 4 + 16);
}

TEST(Arrays, ForFrameFollowsItsVariableWhenABlockBelowIsRemoved) {
    TestMachine t;
    ASSERT_FALSE(run(t, "10 DIM A(9)\n20 FOR I = 1 TO 5\n30 DIM A(9)\n40 IF I = 3 THEN 60\n50 NEXT I\n60 REM\n"));
    // The FOR frame is the top frame; its loop-variable word sits below the type.
    const std::uint16_t type = static_cast<std::uint16_t>(t.m.stack.top - 1);
    ASSERT_EQ(t.m.data(type), core::frames::kFor);
    const std::uint16_t offset =
        static_cast<std::uint16_t>(t.m.data(type - 2) | (t.m.data(static_cast<std::uint16_t>(type - 1)) << 8));
    EXPECT_EQ(offset, vars::numericVariable(t.m, 'I', 0x0F));
}

// A nonzero function context stands in for a running function. New names may still be dimensioned
// there; only the second DIM of A is refused.
TEST(Arrays, DimOfAnExistingNameInsideAFunctionIsRefused) {
    TestMachine t;
    t.m.context.functionContext = 1;
    EXPECT_EQ(run(t, "10 DIM A(3)\n20 DIM B(3)\n30 DIM A(3)\n"), ErrorCode::ReDimension);
    // Only the last DIM failed: the new names are there.
    EXPECT_EQ(vars::findVariable(t.m, 'B', kArray).creation, vars::Creation::Existing);
}

}  // namespace
