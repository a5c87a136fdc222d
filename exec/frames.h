// exec/frames.h: the ExecutionContext's 16-byte image in GOSUB and resume
// frames, inline for the GOSUB and RETURN paths; the layout of the
// user-function frame (type 5).
// Offers: storeContext, loadContext (the image at a host pointer) and
//         pushContext (the frame on the run-time stack); exec.h's
//         writeContext, readContext and pushContextFrame are these, out of
//         line; the named sizes and offsets of function frames.
// Raises: "Memory Full" from pushContext when the stack cannot grow.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "expr/run_stack.h"
#include "startup/machine.h"

namespace exec::frames {

// The image holds the fields in declaration order, words low byte first. On
// a little-endian host whose struct has no padding that is the struct's own
// bytes, and one 16-byte copy moves the whole context.
inline constexpr bool kContextIsImage =
    std::endian::native == std::endian::little && std::is_trivially_copyable_v<startup::ExecutionContext> &&
    sizeof(startup::ExecutionContext) == startup::kContextSize &&
    offsetof(startup::ExecutionContext, resumePointer) == 0 &&
    offsetof(startup::ExecutionContext, statementStart) == 2 &&
    offsetof(startup::ExecutionContext, trapPosition) == 4 && offsetof(startup::ExecutionContext, trapLevel) == 6 &&
    offsetof(startup::ExecutionContext, trapContext) == 8 &&
    offsetof(startup::ExecutionContext, functionContext) == 9 &&
    offsetof(startup::ExecutionContext, clauseActive) == 10 &&
    offsetof(startup::ExecutionContext, blockDepth) == 11 &&
    offsetof(startup::ExecutionContext, defaultSegment) == 12 &&
    offsetof(startup::ExecutionContext, dataPointer) == 14;

namespace detail {
inline void putWord(std::uint8_t* p, std::uint16_t w) {
    p[0] = static_cast<std::uint8_t>(w);
    p[1] = static_cast<std::uint8_t>(w >> 8);
}
inline std::uint16_t getWord(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace detail

inline void storeContext(const startup::ExecutionContext& c, std::uint8_t* image) {
    if constexpr (kContextIsImage) {
        std::memcpy(image, &c, startup::kContextSize);
    } else {
        detail::putWord(image + 0, c.resumePointer);
        detail::putWord(image + 2, c.statementStart);
        detail::putWord(image + 4, c.trapPosition);
        detail::putWord(image + 6, c.trapLevel);
        image[8] = c.trapContext;
        image[9] = c.functionContext;
        image[10] = c.clauseActive;
        image[11] = c.blockDepth;
        detail::putWord(image + 12, c.defaultSegment);
        detail::putWord(image + 14, c.dataPointer);
    }
}

inline void loadContext(startup::ExecutionContext& c, const std::uint8_t* image) {
    if constexpr (kContextIsImage) {
        std::memcpy(&c, image, startup::kContextSize);
    } else {
        c.resumePointer = detail::getWord(image + 0);
        c.statementStart = detail::getWord(image + 2);
        c.trapPosition = detail::getWord(image + 4);
        c.trapLevel = detail::getWord(image + 6);
        c.trapContext = image[8];
        c.functionContext = image[9];
        c.clauseActive = image[10];
        c.blockDepth = image[11];
        c.defaultSegment = detail::getWord(image + 12);
        c.dataPointer = detail::getWord(image + 14);
    }
}

// The data block's host pointer plus a 16-bit offset and the frame's 16 bytes
// stays inside the address space (memory/memory.h), so the frame is
// contiguous there.
inline void pushContext(startup::Machine& m, std::uint8_t type) {
    m.context.resumePointer = m.program.textPointer;
    const std::uint16_t at = expr::reserve(m, startup::kContextSize + 1);
    std::uint8_t* frame = m.memory.dataBytes() + at;
    storeContext(m.context, frame);
    frame[startup::kContextSize] = type;
}

// The user-function frame, from its lowest byte: the caller's snapshot of n
// bytes (its emulated call stack, then its channel state, then its
// ExecutionContext with ResumePointer = the text after the call's
// arguments), the count byte n, a zero word ending the saved-item list, one
// saved item per numeric parameter (the argument's old value, then its
// VarRef: attribute byte, letter), and the type byte.
namespace function_frame {
inline constexpr std::uint16_t kChannelStateSize = 4;
// The channel state's bytes. ReadMode and FileChannel have no home in the
// machine yet: their bytes stay 0 until the file channels exist.
inline constexpr std::uint16_t kCurrentChannel = 0;
inline constexpr std::uint16_t kReadMode = 1;
inline constexpr std::uint16_t kFileChannel = 2;
// The fixed top of every snapshot: the channel state, then the context.
inline constexpr std::uint16_t kStateSize = kChannelStateSize + startup::kContextSize;
inline constexpr std::uint16_t kStateContext = kChannelStateSize;
// The emulated call stack below it holds the statement's share and the
// expression levels in progress: at most the whole depth budget.
inline constexpr std::uint16_t kMostSnapshot = 222;
inline constexpr std::uint16_t kCountSize = 1;
inline constexpr std::uint16_t kListEndSize = 2;
inline constexpr std::uint16_t kItemSize = 10;   // a Decimal and its tag
inline constexpr std::uint16_t kItemTag = 8;     // the tag's offset inside an item
inline constexpr std::uint16_t kTypeSize = 1;
}  // namespace function_frame

}  // namespace exec::frames
