// The frame walker over frames built byte by byte as their owners push
// them: the saved items in order, a user-function frame's extent, and a
// damaged list.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/frames.h"
#include "expr/run_stack.h"
#include "support/test_machine.h"

namespace {

namespace frames = core::frames;
using testing_support::TestMachine;

void push(core::Machine& m, std::initializer_list<int> bytes) {
    std::uint16_t at = expr::reserve(m, static_cast<std::uint32_t>(bytes.size()));
    for (int b : bytes) m.setData(at++, static_cast<std::uint8_t>(b));
}

// A user-function frame: a 4-byte snapshot and its count, the end of the
// list, one string item and one numeric item, the type byte.
std::uint16_t pushFunctionFrame(core::Machine& m) {
    push(m, {0xA1, 0xA2, 0xA3, 0xA4, 4});
    push(m, {0, 0});
    push(m, {'H', 'I', 2, 0x8F, 'S'});
    push(m, {1, 2, 3, 4, 5, 6, 7, 8, 0x0F, 'N'});
    push(m, {frames::kFunction});
    return static_cast<std::uint16_t>(m.stack.top - 1);
}

TEST(FrameWalker, SavedItemsComeTopDownAndTheFunctionFrameEndsBelowItsSnapshot) {
    TestMachine t;
    const std::uint16_t typeByte = pushFunctionFrame(t.m);
    std::vector<frames::SavedItem> items;
    const std::uint16_t zeroTag =
        frames::walkSavedItems(t.m, typeByte, [&](const frames::SavedItem& i) { items.push_back(i); });
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].letter, 'N');
    EXPECT_FALSE(items[0].isString());
    EXPECT_EQ(t.m.data(items[0].value), 1);
    EXPECT_EQ(items[0].length, 8);
    EXPECT_EQ(items[1].letter, 'S');
    EXPECT_TRUE(items[1].isString());
    EXPECT_EQ(items[1].length, 2);
    EXPECT_EQ(t.m.data(items[1].value), 'H');
    EXPECT_EQ(zeroTag, core::kStackBase + 5);
    EXPECT_EQ(frames::frameBottom(t.m, frames::kFunction, typeByte), core::kStackBase);
    EXPECT_EQ(frames::frameBottom(t.m, frames::kFunctionLocal, typeByte), zeroTag);
}

TEST(FrameWalker, AListThatRunsBelowTheStackIsADamagedFrame) {
    TestMachine t;
    push(t.m, {1, 2, 3, 0x0F, 'N', frames::kLocal});   // a numeric item of 3 bytes, no end
    try {
        (void)frames::frameBottom(t.m, frames::kLocal, static_cast<std::uint16_t>(t.m.stack.top - 1));
        FAIL() << "no error";
    } catch (const core::BasicError& e) {
        EXPECT_EQ(e.error, core::ErrorCode::InternalSystem);
    }
    EXPECT_EQ(t.m.stack.top, core::kStackBase);
}

}  // namespace
