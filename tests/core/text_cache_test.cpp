// What the program text's generation promises the caches kept by text
// offset: a write anywhere in the text, through any of program/'s writers,
// forgets every one of them, and the counter coming round again forgets
// them too.
#include <gtest/gtest.h>

#include <cstdint>

#include "program/program.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

// One entry in every text cache, kept in the current generation.
void fillEveryCache(core::Machine& m) {
    const std::uint32_t g = m.program.textGeneration;
    ASSERT_NE(m.literals.store(0x200, 0x200, g), nullptr);
    ASSERT_NE(m.scans.store(0x200, 0x200, g), nullptr);
    ASSERT_NE(m.ranges.store(0x200, 0x200, g), nullptr);
    ASSERT_NE(m.expressions.store(0x200, 0x200, g), nullptr);
    ASSERT_NE(m.loopEndTable.store(0x200, 0x200, g), nullptr);
    m.loopEnds.store(0x200, 0x300, g);
}

bool anyCacheHolds(const core::Machine& m) {
    const std::uint32_t g = m.program.textGeneration;
    return m.literals.lookup(0x200, 0x200, g) != nullptr || m.scans.lookup(0x200, 0x200, g) != nullptr ||
           m.ranges.lookup(0x200, 0x200, g) != nullptr || m.expressions.lookup(0x200, 0x200, g) != nullptr ||
           m.loopEndTable.lookup(0x200, 0x200, g) != nullptr || m.loopEnds.lookup(0x200, g) != nullptr;
}

TEST(TextGeneration, EveryWriterOfTheTextForgetsEveryCache) {
    struct Writer {
        const char* name;
        void (*write)(core::Machine&);
    };
    const Writer writers[] = {
        {"a byte far from the entries", [](core::Machine& m) { program::setText(m, 0x7000, 0x41); }},
        {"a word", [](core::Machine& m) { program::setTextWord(m, 0x0010, 0x1234); }},
        {"the program's end", [](core::Machine& m) { program::setProgramEnd(m, m.program.programEnd); }},
        {"a bulk write", [](core::Machine& m) { program::textChanged(m); }},
    };
    for (const Writer& w : writers) {
        TestMachine t;
        fillEveryCache(t.m);
        ASSERT_TRUE(anyCacheHolds(t.m)) << w.name;
        w.write(t.m);
        EXPECT_FALSE(anyCacheHolds(t.m)) << w.name;
    }
}

TEST(TextGeneration, TheCounterComingRoundAgainForgetsTheOldEntries) {
    TestMachine t;
    t.m.program.textGeneration = 0xFFFFFFFF;
    fillEveryCache(t.m);
    program::textChanged(t.m);
    EXPECT_EQ(t.m.program.textGeneration, core::kFirstTextGeneration);
    EXPECT_FALSE(anyCacheHolds(t.m));
    // Entries of the first generation, filled before the counter went round,
    // do not come back either.
    for (std::uint32_t i = 0; i < 3; ++i) program::textChanged(t.m);
    t.m.program.textGeneration = core::kFirstTextGeneration;
    EXPECT_FALSE(anyCacheHolds(t.m));
}

TEST(TextGeneration, ACacheSwitchedOffKeepsNothing) {
    TestMachine t;
    t.m.enableCaches(false);
    const std::uint32_t g = t.m.program.textGeneration;
    EXPECT_EQ(t.m.literals.store(0x200, 0x200, g), nullptr);
    EXPECT_EQ(t.m.loopEndTable.store(0x200, 0x200, g), nullptr);
    t.m.loopEnds.store(0x200, 0x300, g);
    EXPECT_FALSE(anyCacheHolds(t.m));
}

}  // namespace
