// core/machine.h: the one interpreter state.
// Owns:   every mutable field of the interpreter, grouped by the subsystem
//         that owns it; built once by startup/ (which wires its memory
//         manager to the subsystems, startup/machine.cpp) and passed by
//         reference.
// Offers: Machine, with short accessors for the program text and the data
//         and variables segments, which every subsystem reads.
// Nothing mutable lives at namespace scope anywhere else.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/console_state.h"
#include "core/exec_state.h"
#include "core/expr_state.h"
#include "core/files_state.h"
#include "core/program_state.h"
#include "core/run_state.h"
#include "core/vars_state.h"
#include "host/host.h"
#include "memory/address_space.h"
#include "memory/memory.h"
#include "memory/words.h"

namespace core {

// Installation settings, fixed at build time.
inline constexpr std::uint8_t kBreakSetting = 0x00;
inline constexpr std::uint8_t kMarkByteSetting = 0x01;
inline constexpr std::uint8_t kNumberRecordStart = 8;
inline constexpr std::uint16_t kBufferCountSetting = 0;

struct Machine;

// Sees every statement as it starts (context.statementStart is set): the
// tracer, the profiler, a fuzzer's limits. It is called from the break
// poll's slow path, which runs before every statement while one is
// installed, so a run without one pays nothing for it. It must leave alone
// everything the program can see.
class StatementWatcher {
public:
    virtual void statementStarting(Machine& m) = 0;

protected:
    ~StatementWatcher() = default;
};

struct Machine {
    Machine(host::Host& h);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    host::Host& host;
    memory::AddressSpace space;
    memory::MemoryManager memory;

    startup::RunState run;
    program::ProgramState program;
    exec::ExecutionContext context;
    console::ConsoleState console;
    console::EditorState editor;
    expr::StackState stack;
    expr::ExpressionState expr;
    vars::VariableState vars;
    files::FilesState files;
    exec::LoopEndCache loopEnds;
    exec::LoopEndTable loopEndTable;
    exec::ForShapeTable forShapes;
    exec::ForRangeTable forRanges;
    exec::CounterMemo counterMemo;
    vars::VariableLookupCache variableLookup;
    expr::LiteralCache literals;
    expr::ExpressionCache expressions;
    exec::ScanCache scans;
    expr::RangeCache ranges;
    expr::ElementCache elements;
    console::FormatCache formats;
    expr::FunctionState functions;
    StatementWatcher* watcher = nullptr;   // set through console::watchStatements

    // Every cache at once: off only in tests, which compare runs with and
    // without them byte for byte.
    void enableCaches(bool on) {
        literals.enabled = on;
        expressions.enabled = on;
        scans.enabled = on;
        ranges.enabled = on;
        elements.enabled = on;
        formats.enabled = on;
        loopEnds.enabled = on;
        loopEndTable.enabled = on;
        forShapes.enabled = on;
        forRanges.enabled = on;
        counterMemo.enabled = on;
        counterMemo.variable = 0;
        variableLookup.enabled = on;
    }

    // After 2^32 writes to the program text its generation starts again at
    // the first (program::textChanged): every entry of an old one must go.
    void forgetTextCaches() {
        literals.forget();
        expressions.forget();
        scans.forget();
        ranges.forget();
        elements.forget();
        formats.forget();
        loopEnds.generation = 0;
        loopEndTable.forget();
        forShapes.forget();
        forRanges.forget();
        program.textGeneration = kFirstTextGeneration;
    }

    // ---- program text (offsets into the program segment) ----
    // Read here; written only by program/ (program::setText), which keeps the
    // text caches true.
    // Through the blocks' host pointers: a block's start plus a 16-bit offset
    // (plus one, for a word's high byte) never reaches the end of memory, so
    // this reads the very byte the masked address would.
    [[nodiscard]] std::uint8_t text(std::uint16_t offset) const { return memory.programBytes()[offset]; }
    [[nodiscard]] std::uint16_t textWord(std::uint16_t offset) const {
        return memory::loadWord(memory.programBytes() + offset);
    }

    // ---- data segment ----
    [[nodiscard]] std::uint8_t data(std::uint16_t offset) const { return memory.dataBytes()[offset]; }
    void setData(std::uint16_t offset, std::uint8_t value) { memory.dataBytes()[offset] = value; }
    // Words wrap inside the segment's 64 KB, as in the variables block.
    [[nodiscard]] std::uint16_t dataWord(std::uint16_t offset) const {
        return memory::loadSegmentWord(memory.dataBytes(), offset);
    }
    void setDataWord(std::uint16_t offset, std::uint16_t value) {
        memory::storeSegmentWord(memory.dataBytes(), offset, value);
    }

    // ---- variables segment ----
    [[nodiscard]] std::uint8_t var(std::uint16_t offset) const { return memory.variablesBytes()[offset]; }
    void setVar(std::uint16_t offset, std::uint8_t value) { memory.variablesBytes()[offset] = value; }
    // Words in the variables block, low byte first; the offset wraps inside
    // the block's 64 KB as the 8086's did.
    [[nodiscard]] std::uint16_t varWord(std::uint16_t offset) const {
        return memory::loadSegmentWord(memory.variablesBytes(), offset);
    }
    void setVarWord(std::uint16_t offset, std::uint16_t value) {
        memory::storeSegmentWord(memory.variablesBytes(), offset, value);
    }
};

}  // namespace core
