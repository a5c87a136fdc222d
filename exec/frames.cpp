// The ExecutionContext and its 16-byte image in GOSUB and resume frames.
#include "exec/exec.h"
#include "expr/run_stack.h"

namespace exec {

using startup::Machine;

void writeContext(Machine& m, std::uint16_t at) {
    const startup::ExecutionContext& c = m.context;
    const std::uint16_t words[] = {c.resumePointer, c.statementStart, c.trapPosition, c.trapLevel};
    for (int i = 0; i < 4; ++i) {
        m.setData(static_cast<std::uint16_t>(at + 2 * i), static_cast<std::uint8_t>(words[i]));
        m.setData(static_cast<std::uint16_t>(at + 2 * i + 1), static_cast<std::uint8_t>(words[i] >> 8));
    }
    m.setData(static_cast<std::uint16_t>(at + 8), c.trapContext);
    m.setData(static_cast<std::uint16_t>(at + 9), c.functionContext);
    m.setData(static_cast<std::uint16_t>(at + 10), c.clauseActive);
    m.setData(static_cast<std::uint16_t>(at + 11), c.blockDepth);
    m.setData(static_cast<std::uint16_t>(at + 12), static_cast<std::uint8_t>(c.defaultSegment));
    m.setData(static_cast<std::uint16_t>(at + 13), static_cast<std::uint8_t>(c.defaultSegment >> 8));
    m.setData(static_cast<std::uint16_t>(at + 14), static_cast<std::uint8_t>(c.dataPointer));
    m.setData(static_cast<std::uint16_t>(at + 15), static_cast<std::uint8_t>(c.dataPointer >> 8));
}

void readContext(Machine& m, std::uint16_t at) {
    auto word = [&](int offset) {
        return static_cast<std::uint16_t>(m.data(static_cast<std::uint16_t>(at + offset)) |
                                          (m.data(static_cast<std::uint16_t>(at + offset + 1)) << 8));
    };
    startup::ExecutionContext& c = m.context;
    c.resumePointer = word(0);
    c.statementStart = word(2);
    c.trapPosition = word(4);
    c.trapLevel = word(6);
    c.trapContext = m.data(static_cast<std::uint16_t>(at + 8));
    c.functionContext = m.data(static_cast<std::uint16_t>(at + 9));
    c.clauseActive = m.data(static_cast<std::uint16_t>(at + 10));
    c.blockDepth = m.data(static_cast<std::uint16_t>(at + 11));
    c.defaultSegment = word(12);
    c.dataPointer = word(14);
}

void pushContextFrame(Machine& m, std::uint8_t type) {
    m.context.resumePointer = m.program.textPointer;
    const std::uint16_t at = expr::reserve(m, startup::kContextSize + 1);
    writeContext(m, at);
    m.setData(static_cast<std::uint16_t>(at + startup::kContextSize), type);
}

}  // namespace exec
