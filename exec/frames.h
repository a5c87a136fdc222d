// exec/frames.h: the ExecutionContext's 16-byte image in GOSUB and resume
// frames, inline for the GOSUB and RETURN paths.
// Offers: storeContext, loadContext (the image at a host pointer) and
//         pushContext (the frame on the run-time stack); exec.h's
//         writeContext, readContext and pushContextFrame are these, out of line.
// Raises: "Memory Full" from pushContext when the stack cannot grow.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "expr/run_stack.h"
#include "core/machine.h"

namespace exec::frames {

// The image holds the fields in declaration order, words low byte first. On
// a little-endian host whose struct has no padding that is the struct's own
// bytes, and one 16-byte copy moves the whole context.
inline constexpr bool kContextIsImage =
    std::endian::native == std::endian::little && std::is_trivially_copyable_v<core::ExecutionContext> &&
    sizeof(core::ExecutionContext) == core::kContextSize &&
    offsetof(core::ExecutionContext, resumePointer) == 0 &&
    offsetof(core::ExecutionContext, statementStart) == 2 &&
    offsetof(core::ExecutionContext, trapPosition) == 4 && offsetof(core::ExecutionContext, trapLevel) == 6 &&
    offsetof(core::ExecutionContext, trapContext) == 8 &&
    offsetof(core::ExecutionContext, functionContext) == 9 &&
    offsetof(core::ExecutionContext, clauseActive) == 10 &&
    offsetof(core::ExecutionContext, blockDepth) == 11 &&
    offsetof(core::ExecutionContext, defaultSegment) == 12 &&
    offsetof(core::ExecutionContext, dataPointer) == 14;

namespace detail {
inline void putWord(std::uint8_t* p, std::uint16_t w) {
    p[0] = static_cast<std::uint8_t>(w);
    p[1] = static_cast<std::uint8_t>(w >> 8);
}
inline std::uint16_t getWord(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace detail

inline void storeContext(const core::ExecutionContext& c, std::uint8_t* image) {
    if constexpr (kContextIsImage) {
        std::memcpy(image, &c, core::kContextSize);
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

inline void loadContext(core::ExecutionContext& c, const std::uint8_t* image) {
    if constexpr (kContextIsImage) {
        std::memcpy(&c, image, core::kContextSize);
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
inline void pushContext(core::Machine& m, std::uint8_t type) {
    m.context.resumePointer = m.program.textPointer;
    const std::uint16_t at = expr::reserve(m, core::kContextSize + 1);
    std::uint8_t* frame = m.memory.dataBytes() + at;
    storeContext(m.context, frame);
    frame[core::kContextSize] = type;
}

}  // namespace exec::frames
