// exec/frames.h: the push of a GOSUB or resume frame, inline for the GOSUB
// path. The frames' layouts and the context's image are core/frames.h's.
// Raises: "Memory Full" when the stack cannot grow.
#pragma once

#include <cstdint>

#include "core/frames.h"
#include "expr/run_stack.h"

namespace exec {

// The data block's host pointer plus a 16-bit offset and the frame's 16 bytes
// stays inside the address space (memory/memory.h), so the frame is
// contiguous there.
inline void pushContext(core::Machine& m, std::uint8_t type) {
    m.context.resumePointer = m.program.textPointer;
    const std::uint16_t at = expr::reserve(m, core::frames::kContextFrameSize);
    std::uint8_t* frame = m.memory.dataBytes() + at;
    core::frames::storeContext(m.context, frame + core::frames::kContextImage);
    frame[core::frames::kContextType] = type;
}

}  // namespace exec
