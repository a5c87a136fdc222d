// startup/machine.h: the one interpreter state.
// Owns:   every mutable field of the interpreter, grouped by the subsystem
//         that owns it; built once by startup/ and passed by reference.
// Offers: Machine, with short accessors for the program text and the data
//         and variables segments, which every subsystem reads.
// Nothing mutable lives at namespace scope anywhere else.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "decimal/decimal.h"
#include "decimal/math.h"
#include "host/host.h"
#include "memory/address_space.h"
#include "memory/memory.h"

namespace startup {

// The state that GOSUB, resume and function frames save and restore whole,
// so that a subroutine's trap, DATA position and IF state are its own. Its
// 16-byte image in frames has the field order given here.
struct ExecutionContext {
    std::uint16_t resumePointer = 0;
    std::uint16_t statementStart = 0;
    std::uint16_t trapPosition = 0;   // 0: no trap armed
    std::uint16_t trapLevel = 0;
    std::uint8_t trapContext = 0;
    std::uint8_t functionContext = 0;
    std::uint8_t clauseActive = 0;    // IfState, low byte
    std::uint8_t blockDepth = 0;      // IfState, high byte
    std::uint16_t defaultSegment = 0;
    std::uint16_t dataPointer = 0;
};
inline constexpr std::size_t kContextSize = 16;

// Start-up and run-cycle state.
struct RunState {
    std::uint16_t pendingCommandLine = 0;
    std::uint16_t commandText = 0;
    bool autorunPending = true;
    std::uint8_t lastError = 1;
    bool programRunning = false;
    std::uint8_t keepVariables = 0;
    bool mergeMode = false;
    std::uint16_t loadAddress = 0x030B;
    bool functionsRegistered = false;
    bool finalFlush = false;
    std::uint8_t dosVersion = 3;
    int exitStatus = 0;               // 1 once a run ended with an untrapped error
};

// Program text position and linking.
struct ProgramState {
    std::uint16_t textPointer = 0;
    std::uint16_t programEnd = 0x010B;
    bool referencesLinked = false;
};

// Character channels.
struct ConsoleState {
    std::uint8_t currentChannel = 0;
    std::uint8_t defaultChannel = 0;
    std::array<std::uint8_t, 16> column{};
    std::array<std::uint8_t, 16> lineCount{};
    std::uint8_t breakDisabled = 0;
    // Set once the console input has ended, so a second wait ends the
    // interpreter instead of spinning.
    bool inputEnded = false;
    std::uint8_t pollCountdown = 1;   // statements until the next break poll: the first, then every 64th
    // The number format of the PRINT in progress, and the one every PRINT
    // starts with.
    decimal::NumberFormat currentFormat{0, '#', 0, 0};
    decimal::NumberFormat defaultFormat{0, '#', 0, 0};
};

// The run-time stack's levels, offsets in the data segment.
struct StackState {
    std::uint16_t top = 0;
    std::uint16_t mark = 0;
};

// Expression evaluation: how much of the depth budget the evaluations in
// progress hold (expr/run_stack.h).
struct ExpressionState {
    std::uint16_t depthUsed = 0;
};

// Variable creation marks.
struct VariableState {
    bool variableCreated = false;
    std::uint16_t lastCreatedEntry = 0;
    std::uint16_t lastCreatedLink = 0;
    std::uint8_t fillCharacter = 0x20;
};

// One channel's entry in the channel table.
struct ChannelEntry {
    std::uint8_t flags = 0;            // kChannelOpen, kBufferAttached
    std::uint8_t sequenceScore = 0;    // 8 or more: read ahead, age faster
    std::uint16_t attachedBuffer = 0;  // slot index, valid with kBufferAttached
    std::uint16_t fileRecord = 0;      // data-segment offset of its file record
    std::uint16_t previousBlock = 0;   // the block of the buffer it last left
    std::uint32_t position = 0;        // 24 bits used
    std::uint8_t written = 0;          // stored through since the last syncSize
};
inline constexpr std::uint8_t kChannelOpen = 0x08;
inline constexpr std::uint8_t kBufferAttached = 0x10;

// One 512-byte buffer of the pool; slot i owns the bytes at i * 512 of the
// file-buffer block.
struct BufferSlot {
    std::uint16_t place = 0;           // i * 512
    std::uint16_t block = 0;           // first byte's position >> 8, always even
    std::uint16_t owner = 0;           // file record offset; 0 = free
    std::uint16_t attachedChannel = 0; // channel + 1; 0 = none
    std::uint16_t age = 0;
    std::uint8_t dirty = 0;
};
inline constexpr std::size_t kMostBuffers = 128;

// Files: the program file being loaded, the channel table, the buffer pool
// and the settings of file data. The file records themselves lie in the
// data segment (files/files.h), where a program can see them.
struct FilesState {
    host::FileHandle programFile = -1;
    std::uint32_t programFileSize = 0;
    std::array<ChannelEntry, 16> channels{};
    std::array<BufferSlot, kMostBuffers> slots{};
    // The host file behind each file record, kept here rather than in the
    // record's bytes, which a POKE can change.
    std::array<host::FileHandle, 16> handles = noHandles();
    std::uint16_t ageClock = 0x400;
    std::uint8_t fileChannel = 0;
    std::uint8_t readMode = 0;
    // SYSTEM(9), NOMARK and SYSTEM(11); they outlast a run.
    std::uint8_t markByte = 0x01;
    std::uint8_t marksOff = 0;
    std::uint8_t numberRecordSize = 8;

private:
    static constexpr std::array<host::FileHandle, 16> noHandles() {
        std::array<host::FileHandle, 16> a{};
        for (auto& h : a) h = -1;
        return a;
    }
};

// Where the NEXT of a recently entered loop lies, so that entering the same
// inner loops again does not scan the text. Keys are a FOR's body start or
// a WHILE's condition position, never 0, so empty entries never match.
// Emptied whenever a run starts and whenever the text changes.
struct LoopEndCache {
    struct Entry {
        std::uint16_t key = 0;
        std::uint16_t end = 0;   // just after the loop's NEXT token
    };
    std::uint8_t insertion = 0;   // the entry last written; the next goes one further
    std::array<Entry, 4> entries{};
};

// The built-in functions' own state: the random generator's three bytes
// (reset when a run starts) and the position INDEX reports, which MIN, MAX
// and SEARCH set.
struct FunctionState {
    decimal::RandomState random = decimal::kRandomStart;
    std::uint16_t lastPosition = 0;
};

// A direct-mapped table of fixed size whose entries are kept by an offset in
// the program text, each with the generation it was filled in (never the
// current one until then): a new generation empties the table at once.
template <typename E, std::size_t N>
struct TextTable {
    static_assert((N & (N - 1)) == 0, "a power of two, for the offset's mask");
    using Entry = E;
    static constexpr std::size_t kSize = N;
    std::uint32_t generation = 1;
    std::vector<E> entries = std::vector<E>(N);   // allocated once, with the Machine

    void invalidate() {
        if (++generation != 0) return;
        for (auto& e : entries) e.generation = 0;
        generation = 1;
    }
};

// The value of each numeric literal the evaluator has read, by the literal's
// offset in the program text, with the offset just after it.
struct LiteralEntry {
    std::uint32_t generation = 0;
    std::uint16_t position = 0;
    std::uint16_t next = 0;
    decimal::Decimal value{};
};
struct LiteralCache : TextTable<LiteralEntry, 4096> {};

// Where a variable's entry was last found, by name, so that a lookup need not
// walk its chain. An entry is cached only while it stands among the first
// three of its chain, where a walk would find it without moving it to the
// front: a hit then leaves every byte of the table as the walk would, and
// gives the same data field and link. Each of the 52 chains has a stamp;
// whatever relinks a chain, moves entries or rewrites keys takes a new stamp
// for it (invalidateChain) or for all of them (invalidateAll: clearing,
// rollback, removing a block, SWAP of entries, and any future writer of the
// table such as a POKE into the variables block or CHAIN keeping variables).
struct VariableLookupCache {
    static constexpr std::size_t kChains = 52;
    static constexpr std::size_t kNames = 26 * 256;   // letter and attribute byte
    struct Entry {
        std::uint32_t stamp = 0;   // never a chain's current stamp until filled
        std::uint16_t entry = 0;
        std::uint16_t link = 0;
    };
    // Off only in tests, which compare the table's bytes with and without it;
    // set before a run: off, nothing is stored, so nothing is ever found.
    bool enabled = true;
    std::uint32_t nextStamp = 2;
    std::array<std::uint32_t, kChains> chainStamp = initialStamps();
    std::vector<Entry> names = std::vector<Entry>(kNames);   // allocated once, with the Machine

    // The cached place of the name when it is still good, else null; table is
    // the variables block (a host pointer, taken after any allocation). The
    // link test costs one read and catches a writer of the table that forgot
    // its invalidation. A string's key differs from its attribute only in the
    // parenthesis bit, which does not choose the chain.
    [[nodiscard]] const Entry* hit(const std::uint8_t* table, std::uint8_t letter, std::uint8_t attribute) const {
        const std::size_t l = static_cast<std::size_t>(letter) - 'A';
        if (l >= 26) return nullptr;
        const Entry& e = names[l * 256 + attribute];
        if (e.stamp != chainStamp[l + ((attribute & 0xF0) != 0 ? 0 : 26)]) return nullptr;
        // The link word lies inside the block: a 16-bit offset plus one from
        // its host pointer (a little-endian word, as the table keeps it).
        std::uint16_t linked;
        std::memcpy(&linked, table + e.link, 2);
        if constexpr (std::endian::native == std::endian::big) linked = static_cast<std::uint16_t>(std::rotl(linked, 8));
        return linked == e.entry ? &e : nullptr;
    }

    void invalidateChain(std::size_t chain) {
        chainStamp[chain] = nextStamp++;
        if (nextStamp == 0) restart();
    }
    void invalidateAll() {
        for (auto& s : chainStamp) s = nextStamp;
        if (++nextStamp == 0) restart();
    }

private:
    static constexpr std::array<std::uint32_t, kChains> initialStamps() {
        std::array<std::uint32_t, kChains> a{};
        for (auto& s : a) s = 1;
        return a;
    }
    // After 2^32 stamps an old one could come round again: forget everything.
    void restart() {
        for (auto& e : names) e.stamp = 0;
        chainStamp = initialStamps();
        nextStamp = 2;
    }
};

// Numeric expressions already read once, by the offset where they start: those
// made only of plain numeric scalars, numeric literals, elements of numeric
// arrays by one plain subscript, one-argument functions of one plain operand
// in parentheses, and binary operators that the climb applies from left to
// right, each at once (no operator binds tighter than the one before it). An
// entry keeps the operands in order, each with the offset just after it, and
// the operations between them; an entry of no operands marks a text that does
// not have that form. The evaluator runs an entry with the same variable
// lookups, operations and stack bytes as the climb.
enum class ExpressionKind : std::uint8_t { Literal, Scalar, Element, Function };
struct ExpressionOperand {
    decimal::Decimal value{};   // a literal's value, or a function's literal argument
    std::uint16_t after = 0;    // the text offset just after the operand
    std::uint16_t inner = 0;    // where an element's subscript or a function's argument starts
    ExpressionKind kind = ExpressionKind::Literal;
    std::uint8_t name = 0;        // a variable's letter, or a function's token
    std::uint8_t attribute = 0;   // a variable's, with the parenthesis bit for an element
    std::uint8_t argumentLetter = 0;   // a function's scalar argument; 0 for a literal one
    std::uint8_t argumentAttribute = 0;
};
inline constexpr std::size_t kMostCachedOperands = 6;
struct ExpressionEntry {
    std::uint32_t generation = 0;
    std::uint16_t position = 0;
    std::uint8_t count = 0;          // operands; 0: not of this form
    bool loneVariable = false;       // one operand, a scalar or an element
    std::array<std::uint8_t, kMostCachedOperands - 1> operations{};
    std::array<ExpressionOperand, kMostCachedOperands> operands{};
};
struct ExpressionCache : TextTable<ExpressionEntry, 2048> {
    using Kind = ExpressionKind;
    using Operand = ExpressionOperand;
    static constexpr std::size_t kMostOperands = kMostCachedOperands;
    bool enabled = true;   // off only in tests that compare runs with and without it
};

// Where the scan for the end of a statement, or for the ELSE that matches an
// IF, came out from a given offset: the scans run whenever an IF is false or
// a clause is skipped, and depend on the text alone. Only scans that raise
// nothing are kept.
struct ScanEntry {
    std::uint32_t generation = 0;
    std::uint16_t position = 0;
    std::uint16_t end = 0;          // where the scan left the TextPointer
    std::uint8_t counter = 0;       // which scan: the ELSEs it counts down from
    bool elseFound = false;
};
struct ScanCache : TextTable<ScanEntry, 512> {};

// Substring ranges already read once, by the offset just after their '(':
// those of the shapes "a:b)", "a,b)", "a:)" and "a)", a and b plain numeric
// scalars or literals. The range reader runs an entry with the same fetches,
// the same text pointer at each one and the same bytes left above the stack
// as its own reading of the text.
struct RangeArgument {
    decimal::Decimal value{};   // a literal's value
    std::uint16_t end = 0;      // the text offset just after the argument
    std::uint16_t whole = 0;    // a literal's value as an unsigned, when it has one
    bool hasWhole = false;
    std::uint8_t letter = 0;    // a scalar's name; 0 for a literal
    std::uint8_t attribute = 0;
};
enum class RangeShape : std::uint8_t { None, Count, Last, One, ToEnd };
struct RangeEntry {
    std::uint32_t generation = 0;
    std::uint16_t position = 0;
    RangeShape shape = RangeShape::None;   // None: not of these shapes
    RangeArgument first;
    RangeArgument second;   // Count and Last only
};
struct RangeCache : TextTable<RangeEntry, 1024> {};

// Installation settings, fixed at build time.
inline constexpr std::uint8_t kBreakSetting = 0x00;
inline constexpr std::uint8_t kMarkByteSetting = 0x01;
inline constexpr std::uint16_t kBufferCountSetting = 0;

struct Machine {
    Machine(host::Host& h);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    host::Host& host;
    memory::AddressSpace space;
    memory::MemoryManager memory;

    RunState run;
    ProgramState program;
    ExecutionContext context;
    ConsoleState console;
    StackState stack;
    ExpressionState expr;
    VariableState vars;
    FilesState files;
    LoopEndCache loopEnds;
    VariableLookupCache variableLookup;
    LiteralCache literals;
    ExpressionCache expressions;
    ScanCache scans;
    RangeCache ranges;
    FunctionState functions;

    // Forgets everything remembered about the program text: the literals'
    // values, the expressions' and ranges' forms, the scans' ends and the
    // loops' ends. Whatever changes the text calls it: loading and setting the
    // program end, linking and unlinking, and so must program switching
    // (CHAIN, MERGE, DELETE) and a POKE into the program block.
    void invalidateTextCaches() {
        literals.invalidate();
        expressions.invalidate();
        scans.invalidate();
        ranges.invalidate();
        loopEnds = LoopEndCache{};
    }

    // ---- program text (offsets into the program segment) ----
    // Through the blocks' host pointers: a block's start plus a 16-bit offset
    // (plus one, for a word's high byte) never reaches the end of memory, so
    // this reads the very byte the masked address would.
    [[nodiscard]] std::uint8_t text(std::uint16_t offset) const { return memory.programBytes()[offset]; }
    void setText(std::uint16_t offset, std::uint8_t value) { memory.programBytes()[offset] = value; }
    [[nodiscard]] std::uint16_t textWord(std::uint16_t offset) const {
        const std::uint8_t* t = memory.programBytes() + offset;
        return static_cast<std::uint16_t>(t[0] | (t[1] << 8));
    }
    void setTextWord(std::uint16_t offset, std::uint16_t value) {
        std::uint8_t* t = memory.programBytes() + offset;
        t[0] = static_cast<std::uint8_t>(value);
        t[1] = static_cast<std::uint8_t>(value >> 8);
    }

    // ---- data segment ----
    [[nodiscard]] std::uint8_t data(std::uint16_t offset) const { return memory.dataBytes()[offset]; }
    void setData(std::uint16_t offset, std::uint8_t value) { memory.dataBytes()[offset] = value; }

    // ---- variables segment ----
    [[nodiscard]] std::uint8_t var(std::uint16_t offset) const { return memory.variablesBytes()[offset]; }
    void setVar(std::uint16_t offset, std::uint8_t value) { memory.variablesBytes()[offset] = value; }
    // Words in the variables block, low byte first; the offset wraps inside
    // the block's 64 KB as the 8086's did.
    [[nodiscard]] std::uint16_t varWord(std::uint16_t offset) const {
        return static_cast<std::uint16_t>(var(offset) | (var(static_cast<std::uint16_t>(offset + 1)) << 8));
    }
    void setVarWord(std::uint16_t offset, std::uint16_t value) {
        setVar(offset, static_cast<std::uint8_t>(value));
        setVar(static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
    }
};

}  // namespace startup
