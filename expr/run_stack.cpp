// The run-time stack: reservation with growth, number slots, the frame
// walker, and the token primitives.
#include "expr/run_stack.h"

#include "core/errors.h"
#include "vars/vars.h"

namespace expr {

using decimal::Decimal;
using core::ErrorCode;
using core::raise;
using core::Machine;

void resetRunStack(Machine& m) {
    m.setData(kStackSentinel, 0);
    m.stack.top = m.stack.mark = kStackBase;
    m.memory.shrinkDataBlock();
}

// The path where the stack must grow, or cannot.
std::uint16_t reserveSlow(Machine& m, std::uint32_t n) {
    const std::uint16_t old = m.stack.top;
    const std::uint32_t newTop = std::uint32_t{old} + n;
    if (newTop > 0xFFFF || (newTop > m.memory.stackLimit() && !m.memory.growDataTo(newTop))) {
        resetRunStack(m);
        if (!m.run.programRunning) vars::clearVariables(m);
        raise(ErrorCode::MemoryFull);
    }
    m.stack.top = static_cast<std::uint16_t>(newTop);
    return old;
}

// ---- the frame walker ----

namespace {

std::uint16_t dataWord(const Machine& m, std::uint16_t at) {
    return static_cast<std::uint16_t>(m.data(at) | (m.data(static_cast<std::uint16_t>(at + 1)) << 8));
}

[[noreturn]] void damagedFrame(Machine& m) {
    resetRunStack(m);
    raise(ErrorCode::InternalSystem);
}

// Steps down over a saved-item list whose zero tag ends just below p + 1;
// returns the position of the byte below the zero tag. A walk that would
// leave the stack is a damaged frame.
std::uint16_t skipSavedItems(Machine& m, std::uint16_t p) {
    for (;;) {
        if (p < kStackBase + 1) damagedFrame(m);
        const std::uint16_t tag = dataWord(m, static_cast<std::uint16_t>(p - 1));
        p = static_cast<std::uint16_t>(p - 2);
        if (tag == 0) return p;
        // The tag is stored attribute byte first: the low byte is the attribute.
        std::uint16_t size = kNumberSize;
        if ((tag & 0x80) != 0) {
            if (p < kStackBase) damagedFrame(m);
            size = static_cast<std::uint16_t>(1 + m.data(p));
        }
        if (p < kStackBase - 1 + size) damagedFrame(m);
        p = static_cast<std::uint16_t>(p - size);
    }
}

}  // namespace

void relocateLoopFrames(Machine& m, std::uint16_t removedStart, std::uint16_t removedSize) {
    if (m.stack.top <= kStackBase) return;
    std::uint16_t p = static_cast<std::uint16_t>(m.stack.top - 1);
    if (m.data(p) > kFrameFunctionLocal) return;   // an expression temporary is on top
    for (;;) {
        if (p < kStackSentinel) damagedFrame(m);
        const std::uint8_t type = m.data(p);
        if (type == kFrameBottom) {
            if (p != kStackSentinel) damagedFrame(m);
            return;
        }
        if (type > kFrameFunctionLocal) damagedFrame(m);
        std::uint16_t extent = 0;
        switch (type) {
        case kFrameFor: {
            extent = 32;
            if (p < kStackBase + extent) damagedFrame(m);
            const std::uint16_t at = static_cast<std::uint16_t>(p - 2);
            const std::uint16_t variable = dataWord(m, at);
            if (variable >= removedStart) {
                const std::uint16_t lowered = static_cast<std::uint16_t>(variable - removedSize);
                m.setData(at, static_cast<std::uint8_t>(lowered));
                m.setData(static_cast<std::uint16_t>(at + 1), static_cast<std::uint8_t>(lowered >> 8));
            }
            break;
        }
        case kFrameGosub:
        case kFrameResume:
            extent = static_cast<std::uint16_t>(core::kContextSize);
            break;
        case kFrameWhile:
            extent = 4;
            break;
        default: {
            std::uint16_t below = skipSavedItems(m, static_cast<std::uint16_t>(p - 1));
            if (type == kFrameFunction) {
                if (below < kStackBase) damagedFrame(m);
                const std::uint16_t count = m.data(below);
                if (below < kStackBase + count) damagedFrame(m);
                below = static_cast<std::uint16_t>(below - 1 - count);
            }
            p = below;
            continue;
        }
        }
        if (p < kStackBase + extent) damagedFrame(m);
        p = static_cast<std::uint16_t>(p - extent - 1);
    }
}

// ---- token primitives ----

void unexpectedToken() { raise(ErrorCode::Syntax); }

// ---- expression depth ----

void DepthGuard::depthExceeded() { raise(ErrorCode::ExpressionDepth); }

}  // namespace expr
