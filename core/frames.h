// core/frames.h: the run-time stack's frames, every type's layout named
// once, and the stack's fixed places in the data segment.
// Offers: the type bytes 0-7; each fixed frame's size and field offsets,
//         from its lowest byte; the saved-item lists of types 5, 6 and 7;
//         the ExecutionContext's 16-byte image (storeContext, loadContext);
//         resetRunStack; the walker: topType, fixedSize, walkSavedItems,
//         frameBottom, used by RETURN, NEXT and EXIT, the relocation of FOR
//         frames and the restore of saved items.
// Raises: "Internal System" (after resetRunStack) from the walker, for an
//         item list that would reach below the stack's base.
// A frame's type byte is its highest byte, at StackTop - 1 while it is the
// top frame; frames are pushed and popped by their owners (exec/ for GOSUB,
// FOR, WHILE, LOCAL and the resume frame, expr/ for user-function calls).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/errors.h"
#include "core/machine.h"
#include "memory/words.h"

namespace core {

// The bottom sentinel, a 0 read as frame type 0 by every walk, and the
// stack's first byte above it.
inline constexpr std::uint16_t kStackSentinel = 5152;
inline constexpr std::uint16_t kStackBase = kStackSentinel + 1;

// Writes the sentinel, empties the stack and gives the data block's free
// tail back to the memory pool.
inline void resetRunStack(Machine& m) {
    m.setData(kStackSentinel, 0);
    m.stack.top = m.stack.mark = kStackBase;
    m.memory.shrinkDataBlock();
}

namespace frames {

// ---- type bytes ----
inline constexpr std::uint8_t kBottom = 0;
inline constexpr std::uint8_t kFor = 1;
inline constexpr std::uint8_t kGosub = 2;
inline constexpr std::uint8_t kResume = 3;          // a stopped program's
inline constexpr std::uint8_t kWhile = 4;
inline constexpr std::uint8_t kFunction = 5;        // a user-function call
inline constexpr std::uint8_t kLocal = 6;           // LOCAL in a subroutine
inline constexpr std::uint8_t kFunctionLocal = 7;   // LOCAL in a user function
inline constexpr std::uint8_t kLastType = kFunctionLocal;   // a byte above it on top is no frame

// ---- FOR (type 1), 33 bytes ----
inline constexpr std::uint16_t kForIfState = 0;     // clauseActive, blockDepth
inline constexpr std::uint16_t kForStart = 2;       // each Decimal's 8 bytes
inline constexpr std::uint16_t kForLimit = 10;
inline constexpr std::uint16_t kForStep = 18;
inline constexpr std::uint16_t kForRangeEnd = 26;   // text offset after the range
inline constexpr std::uint16_t kForBodyStart = 28;
inline constexpr std::uint16_t kForVariable = 30;   // the loop variable's top byte, in the variables block
inline constexpr std::uint16_t kForType = 32;
inline constexpr std::uint16_t kForSize = 33;

// ---- GOSUB (type 2) and resume (type 3), 17 bytes ----
inline constexpr std::uint16_t kContextImage = 0;   // the exec::ExecutionContext's image
inline constexpr std::uint16_t kContextType = exec::kContextSize;
inline constexpr std::uint16_t kContextFrameSize = exec::kContextSize + 1;

// ---- WHILE (type 4), 5 bytes ----
inline constexpr std::uint16_t kWhileIfState = 0;
inline constexpr std::uint16_t kWhileCondition = 2;   // text offset of the condition
inline constexpr std::uint16_t kWhileType = 4;
inline constexpr std::uint16_t kWhileSize = 5;

// ---- saved-item lists (types 5, 6, 7) ----
// Read from the type byte down: items, each a 2-byte tag (the variable's
// attribute byte, then its letter) above its value, and a zero tag that ends
// the list. Below a numeric tag (attribute bit 7 clear) lie the 8 bytes of
// the saved Decimal; below a string tag lies a length byte n, and below that
// the n bytes of the saved string.
inline constexpr std::uint16_t kTagSize = 2;
inline constexpr std::uint16_t kTagAttribute = 0;   // offsets inside a tag
inline constexpr std::uint16_t kTagLetter = 1;
inline constexpr std::uint8_t kStringTag = 0x80;    // in the attribute byte
inline constexpr std::uint16_t kNumberItemValue = 8;
inline constexpr std::uint16_t kStringItemLength = 1;

// ---- user-function call (type 5) ----
// From the bottom up: the call snapshot (n bytes, even, at most 222), the
// count byte n, the zero tag, the saved parameters (numeric items of 10
// bytes: the Decimal, then the tag), the type byte. The snapshot's top 20
// bytes are the output-channel state (4 bytes) and, just below the count
// byte, the caller's ExecutionContext image, whose ResumePointer is the
// caller's text position after the argument list.
inline constexpr std::uint16_t kMostSnapshot = 222;
inline constexpr std::uint16_t kCountSize = 1;
inline constexpr std::uint16_t kSnapshotChannelState = 4;
inline constexpr std::uint16_t kNumberItemSize = kNumberItemValue + kTagSize;
// Below the count byte: the context image, and below that the channel state.
inline constexpr std::uint16_t kSnapshotContextBelowCount = exec::kContextSize;
inline constexpr std::uint16_t kSnapshotChannelBelowCount = exec::kContextSize + kSnapshotChannelState;
// The channel state's bytes: a function's own PRINT, INPUT or file access
// leaves the caller's channels as they were.
inline constexpr std::uint16_t kChannelCurrent = 0;
inline constexpr std::uint16_t kChannelReadMode = 1;
inline constexpr std::uint16_t kChannelFile = 2;
// The snapshot's fixed top, the channel state and the context; below it the
// caller's emulated call stack.
inline constexpr std::uint16_t kSnapshotState = kSnapshotChannelBelowCount;

// ---- the ExecutionContext's image ----

// The image holds the fields in declaration order, words low byte first. On
// a little-endian host whose struct has no padding that is the struct's own
// bytes, and one 16-byte copy moves the whole context.
inline constexpr bool kContextIsImage =
    std::endian::native == std::endian::little && std::is_trivially_copyable_v<exec::ExecutionContext> &&
    sizeof(exec::ExecutionContext) == exec::kContextSize &&
    offsetof(exec::ExecutionContext, resumePointer) == 0 &&
    offsetof(exec::ExecutionContext, statementStart) == 2 &&
    offsetof(exec::ExecutionContext, trapPosition) == 4 && offsetof(exec::ExecutionContext, trapLevel) == 6 &&
    offsetof(exec::ExecutionContext, trapContext) == 8 &&
    offsetof(exec::ExecutionContext, functionContext) == 9 &&
    offsetof(exec::ExecutionContext, clauseActive) == 10 &&
    offsetof(exec::ExecutionContext, blockDepth) == 11 &&
    offsetof(exec::ExecutionContext, defaultSegment) == 12 &&
    offsetof(exec::ExecutionContext, dataPointer) == 14;

inline void storeContext(const exec::ExecutionContext& c, std::uint8_t* image) {
    if constexpr (kContextIsImage) {
        std::memcpy(image, &c, exec::kContextSize);
    } else {
        memory::storeWord(image + 0, c.resumePointer);
        memory::storeWord(image + 2, c.statementStart);
        memory::storeWord(image + 4, c.trapPosition);
        memory::storeWord(image + 6, c.trapLevel);
        image[8] = c.trapContext;
        image[9] = c.functionContext;
        image[10] = c.clauseActive;
        image[11] = c.blockDepth;
        memory::storeWord(image + 12, c.defaultSegment);
        memory::storeWord(image + 14, c.dataPointer);
    }
}

inline void loadContext(exec::ExecutionContext& c, const std::uint8_t* image) {
    if constexpr (kContextIsImage) {
        std::memcpy(&c, image, exec::kContextSize);
    } else {
        c.resumePointer = memory::loadWord(image + 0);
        c.statementStart = memory::loadWord(image + 2);
        c.trapPosition = memory::loadWord(image + 4);
        c.trapLevel = memory::loadWord(image + 6);
        c.trapContext = image[8];
        c.functionContext = image[9];
        c.clauseActive = image[10];
        c.blockDepth = image[11];
        c.defaultSegment = memory::loadWord(image + 12);
        c.dataPointer = memory::loadWord(image + 14);
    }
}

// ---- the walker ----

// The type byte of the frame on top: the sentinel's 0 on an empty stack, a
// byte above kLastType when an expression temporary is on top.
[[nodiscard]] inline std::uint8_t topType(const Machine& m) {
    return m.data(static_cast<std::uint16_t>(m.stack.top - 1));
}

// The size of a frame of a fixed size, its type byte included; 0 for the
// bottom, the item frames and bytes that are no frame type.
[[nodiscard]] constexpr std::uint16_t fixedSize(std::uint8_t type) {
    switch (type) {
    case kFor: return kForSize;
    case kGosub:
    case kResume: return kContextFrameSize;
    case kWhile: return kWhileSize;
    default: return 0;
    }
}

[[noreturn]] inline void damagedFrame(Machine& m) {
    resetRunStack(m);
    raise(ErrorCode::InternalSystem);
}

// A saved item as the walker finds it: the variable's name and where the
// saved value lies.
struct SavedItem {
    std::uint8_t attribute;
    std::uint8_t letter;
    std::uint16_t value;    // the value's lowest byte
    std::uint16_t length;   // 8 for a number, a string's length byte
    [[nodiscard]] bool isString() const { return (attribute & kStringTag) != 0; }
};

// Walks the saved-item list that ends just below the type byte at typeByte,
// from the top down, calling each(item) for every item before it looks at
// the next; returns the offset of the zero tag that ends the list. A list
// that would reach below the stack's base is a damaged frame.
template <typename Each>
std::uint16_t walkSavedItems(Machine& m, std::uint16_t typeByte, Each&& each) {
    std::uint16_t p = typeByte;   // just above the next tag
    for (;;) {
        if (p < kStackBase + kTagSize) damagedFrame(m);
        p = static_cast<std::uint16_t>(p - kTagSize);
        const std::uint8_t attribute = m.data(static_cast<std::uint16_t>(p + kTagAttribute));
        const std::uint8_t letter = m.data(static_cast<std::uint16_t>(p + kTagLetter));
        if (attribute == 0 && letter == 0) return p;
        std::uint16_t length = kNumberItemValue;
        if ((attribute & kStringTag) != 0) {
            if (p < kStackBase + kStringItemLength) damagedFrame(m);
            p = static_cast<std::uint16_t>(p - kStringItemLength);
            length = m.data(p);
        }
        if (p < kStackBase + length) damagedFrame(m);
        p = static_cast<std::uint16_t>(p - length);
        each(SavedItem{attribute, letter, p, length});
    }
}

// The lowest byte of the frame whose type byte (1 to 7) lies at typeByte. A
// fixed frame's extent is taken as its size says, which may reach below the
// stack's base in a damaged stack: the caller sees that in the result. The
// item frames walk their lists; a user-function frame then steps over its
// count byte and the snapshot it counts.
[[nodiscard]] inline std::uint16_t frameBottom(Machine& m, std::uint8_t type, std::uint16_t typeByte) {
    if (const std::uint16_t size = fixedSize(type); size != 0)
        return static_cast<std::uint16_t>(typeByte + 1 - size);
    std::uint16_t bottom = walkSavedItems(m, typeByte, [](const SavedItem&) {});
    if (type == kFunction) {
        if (bottom < kStackBase + kCountSize) damagedFrame(m);
        bottom = static_cast<std::uint16_t>(bottom - kCountSize);
        const std::uint8_t count = m.data(bottom);
        if (bottom < kStackBase + count) damagedFrame(m);
        bottom = static_cast<std::uint16_t>(bottom - count);
    }
    return bottom;
}

}  // namespace frames

}  // namespace core
