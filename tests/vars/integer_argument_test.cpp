// An integer argument that is one variable or one literal is read in place,
// with its own conversion: it must give every value, and every refusal, that
// the general conversion gives, and leave the run-time stack as it would.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "decimal/decimal.h"
#include "core/errors.h"
#include "expr/expr.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

decimal::Decimal fromBytes(std::initializer_list<int> b) {
    decimal::Decimal d;
    std::size_t i = 0;
    for (int v : b) d.bytes[i++] = static_cast<std::uint8_t>(v);
    return d;
}

decimal::Decimal parsed(const std::string& text) {
    const std::vector<std::uint8_t> t(text.begin(), text.end());
    const decimal::ParsedNumber n = decimal::parseNumber(t, 0);
    EXPECT_EQ(n.outcome, decimal::ParseOutcome::Found) << text;
    return n.value;
}

// The text position of the first byte b after the first statement starts.
std::uint16_t find(const TestMachine& t, std::uint8_t b) {
    for (std::uint16_t p = program::kFirstStatement;; ++p)
        if (t.m.text(p) == b) return p;
}

std::optional<std::uint16_t> fetchAt(TestMachine& t, std::uint16_t at) {
    t.m.program.textPointer = at;
    try {
        return expr::fetchUnsigned(t.m);
    } catch (const core::BasicError&) {
        return std::nullopt;
    }
}

std::optional<std::uint16_t> expected(const decimal::Decimal& d) {
    const decimal::UnsignedResult r = decimal::decimalToUnsigned(d);
    if (r.status != decimal::DecStatus::Ok) return std::nullopt;
    return r.value;
}

TEST(IntegerArgument, AVariableGivesWhatTheGeneralConversionGives) {
    TestMachine t;
    t.loadText("10 PRINT A(X), A(X + 0)\n");
    t.prepareRun();
    const std::uint16_t x = vars::numericVariable(t.m, 'X', vars::kNoDigit);
    const std::uint16_t alone = find(t, 'X');
    std::vector<decimal::Decimal> values;
    for (std::uint32_t v = 0; v <= 70000; ++v) values.push_back(decimal::longToDecimal(v));
    for (const char* s : {"0.5", "2.7", "19.999999999999", "0.0001", "15.00000001", "65535.99", "65536", "99999",
                          "100000", "123456", "-1", "-0.5", "1E13", "4.5E-20"})
        values.push_back(parsed(s));
    // Damaged numbers, as POKE can leave them: a bad nibble among the integer
    // digits, among the fraction digits, an unnormalised leading zero.
    values.push_back(fromBytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1A, 0x42}));
    values.push_back(fromBytes({0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x12, 0x43}));
    values.push_back(fromBytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x42}));
    values.push_back(fromBytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x41}));
    for (const decimal::Decimal& d : values) {
        expr::setVariableNumber(t.m, x, d);
        const std::optional<std::uint16_t> quick = fetchAt(t, alone);
        EXPECT_EQ(quick, expected(d)) << decimal::decimalToLong(d).value;
        if (quick) {
            EXPECT_EQ(t.m.text(t.m.program.textPointer), ')');
        }
    }
}

TEST(IntegerArgument, AKnownLiteralLeavesItsBytesAboveTheStackTopAsTheGeneralWayDoes) {
    // The first reading parses the literal (the general way), the second
    // finds it known; both must leave the same bytes and the same pointer.
    TestMachine t;
    t.loadText("10 PRINT A(1234.5)\n");
    t.prepareRun();
    const std::uint16_t literal = find(t, '1');
    std::vector<std::uint8_t> after[2];
    std::uint16_t next[2] = {};
    for (int pass = 0; pass < 2; ++pass) {
        const std::uint16_t top = t.m.stack.top;
        for (std::uint16_t i = 0; i < 8; ++i) t.m.setData(static_cast<std::uint16_t>(top + i), 0xEE);
        EXPECT_EQ(fetchAt(t, literal), 1234);
        EXPECT_EQ(t.m.stack.top, top);
        next[pass] = t.m.program.textPointer;
        for (std::uint16_t i = 0; i < 8; ++i) after[pass].push_back(t.m.data(static_cast<std::uint16_t>(top + i)));
    }
    EXPECT_EQ(after[0], after[1]);
    EXPECT_EQ(next[0], next[1]);
    EXPECT_EQ(t.m.text(next[1]), ')');
}

TEST(IntegerArgument, AKnownLiteralIsRefusedAtTheDepthLimitAsTheGeneralWayRefusesIt) {
    TestMachine t;
    t.loadText("10 PRINT A(7)\n");
    t.prepareRun();
    const std::uint16_t literal = find(t, '7');
    EXPECT_EQ(fetchAt(t, literal), 7);   // now known
    // Just room for one more level, then none.
    t.m.expr.depthUsed = expr::kDepthBudget - expr::kStatementDepth - expr::kLevelDepth;
    EXPECT_EQ(fetchAt(t, literal), 7);
    t.m.expr.depthUsed = static_cast<std::uint16_t>(t.m.expr.depthUsed + 1);
    t.m.program.textPointer = literal;
    try {
        (void)expr::fetchUnsigned(t.m);
        ADD_FAILURE() << "no depth error";
    } catch (const core::BasicError& e) {
        EXPECT_EQ(e.error, core::ErrorCode::ExpressionDepth);
    }
}

}  // namespace
