// A POKE into the program block changes the text under the caches that were
// read from it: the program must see the new bytes at once.
#include <gtest/gtest.h>

#include <string>

#include "exec/exec.h"
#include "support/test_machine.h"

namespace {

TEST(PokeIntoText, ALiteralChangedByPokeIsReadAgain) {
    testing_support::TestMachine t;
    // The address is patched into the loaded text once the text's place is
    // known; the digits keep their width, so nothing moves.
    t.loadText("10 FOR I = 1 TO 3\n20 PRINT 1.5, 2 * 1.5\n30 POKE 00000:00000, 55 + I\n40 NEXT I\n");
    const std::string text = t.text();
    const std::size_t literal = text.find("1.5");
    const std::size_t address = text.find("00000:00000");
    ASSERT_NE(literal, std::string::npos);
    ASSERT_NE(address, std::string::npos);
    t.prepareRun();
    // The blocks below the program have their room first: growing them for
    // the loop's variable and frame would move the program block.
    (void)vars::numericVariable(t.m, 'I', vars::kNoDigit);
    ASSERT_TRUE(t.m.memory.growDataTo(t.m.stack.top + 1024u));
    const std::uint32_t at = t.m.memory.programBase() + program::kFirstRecord + literal;
    auto fiveDigits = [](std::uint32_t v) { return std::string(5 - std::to_string(v).size(), '0') + std::to_string(v); };
    const std::string digits = fiveDigits((at >> 4) & 0xFFFF) + ":" + fiveDigits(at & 15);
    for (std::size_t i = 0; i < digits.size(); ++i)
        program::setText(t.m, static_cast<std::uint16_t>(program::kFirstRecord + address + i), static_cast<std::uint8_t>(digits[i]));
    (void)exec::runStatements(t.m);
    ASSERT_EQ(t.m.memory.programBase() + program::kFirstRecord + literal, at);
    EXPECT_EQ(t.host.console(), " 1.5 3\r\n 8.5 3\r\n 9.5 3\r\n");
}

}  // namespace
