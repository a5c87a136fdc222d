// The ExecutionContext and its 16-byte image in GOSUB and resume frames.
#include <cstring>

#include "exec/exec.h"
#include "expr/run_stack.h"

namespace exec {

using startup::Machine;

namespace {

// The 16-byte image, field by field in frame order, words low byte first.
void putWord(std::uint8_t* p, std::uint16_t w) {
    p[0] = static_cast<std::uint8_t>(w);
    p[1] = static_cast<std::uint8_t>(w >> 8);
}
std::uint16_t getWord(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

void writeContext(Machine& m, std::uint16_t at) {
    const startup::ExecutionContext& c = m.context;
    std::uint8_t image[startup::kContextSize];
    putWord(image + 0, c.resumePointer);
    putWord(image + 2, c.statementStart);
    putWord(image + 4, c.trapPosition);
    putWord(image + 6, c.trapLevel);
    image[8] = c.trapContext;
    image[9] = c.functionContext;
    image[10] = c.clauseActive;
    image[11] = c.blockDepth;
    putWord(image + 12, c.defaultSegment);
    putWord(image + 14, c.dataPointer);
    // The data segment is the lowest block and never nears the 1 MB end, so
    // the frame's 16 bytes are contiguous in the address space.
    std::memcpy(m.space.data(m.memory.dataBase() + at), image, startup::kContextSize);
}

void readContext(Machine& m, std::uint16_t at) {
    std::uint8_t image[startup::kContextSize];
    std::memcpy(image, m.space.data(m.memory.dataBase() + at), startup::kContextSize);
    startup::ExecutionContext& c = m.context;
    c.resumePointer = getWord(image + 0);
    c.statementStart = getWord(image + 2);
    c.trapPosition = getWord(image + 4);
    c.trapLevel = getWord(image + 6);
    c.trapContext = image[8];
    c.functionContext = image[9];
    c.clauseActive = image[10];
    c.blockDepth = image[11];
    c.defaultSegment = getWord(image + 12);
    c.dataPointer = getWord(image + 14);
}

void pushContextFrame(Machine& m, std::uint8_t type) {
    m.context.resumePointer = m.program.textPointer;
    const std::uint16_t at = expr::reserve(m, startup::kContextSize + 1);
    writeContext(m, at);
    m.setData(static_cast<std::uint16_t>(at + startup::kContextSize), type);
}

}  // namespace exec
