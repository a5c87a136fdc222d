// User-function calls: the frame, the binding of the parameters, and the
// body run through the statement loop.
//
// How the caller's evaluation waits: the body runs in a statement loop
// nested in the call (exec::runFunctionBody), so the evaluation waits on the
// host's stack while the frame on the run-time stack holds everything the
// language sees: the snapshot with the caller's channel state and context,
// the saved parameters, the type byte. The other way, copying the waiting
// evaluation itself into the frame, would need an evaluator that can stop
// and resume anywhere; nesting keeps the evaluator plain recursive code.
// Nesting is safe because every level costs run-time stack: a call takes at
// least kLeastFrame bytes of it, so the run-time stack (at most 60,382 bytes)
// runs out, with "Memory Full", long before the host's stack could: its
// deepest recursion, 1,588 calls without parameters (1,257 with one), runs
// in under 3 MB of host stack in the sanitizer build. kMostCalls makes the
// bound explicit.
#include <algorithm>
#include <cstring>

#include "core/errors.h"
#include "core/frames.h"
#include "exec/function_body.h"
#include "expr/internal.h"
#include "memory/words.h"
#include "program/program.h"
#include "program/reader.h"

namespace expr {

using core::ErrorCode;
using core::Machine;
using core::raise;
using program::matchComma;
using program::matchToken;
namespace frames = core::frames;

namespace {

// The smallest frame: every call is made from inside an operand's level of
// evaluation; then the channel state and context, the count, the zero tag
// and the type byte.
constexpr std::uint16_t kLeastFrame =
    kStatementDepth + kLevelDepth + frames::kSnapshotState + frames::kCountSize + frames::kTagSize + 1;
constexpr std::uint16_t kMostCalls = (0x10000 - core::kStackBase) / kLeastFrame;

// The call's own state on the host side, given back however the call ends:
// the caller's share of the depth budget and the call it runs inside.
class CallScope {
public:
    explicit CallScope(Machine& m)
        : m_machine(m), m_depth(m.expr.depthUsed), m_frame(m.expr.callFrame) {
        ++m.expr.callsBegun;
        if (++m.expr.callDepth > kMostCalls) {
            --m.expr.callDepth;
            core::resetRunStack(m);
            raise(ErrorCode::MemoryFull);
        }
        m.expr.depthUsed = 0;
    }
    ~CallScope() {
        m_machine.expr.depthUsed = m_depth;
        m_machine.expr.callFrame = m_frame;
        --m_machine.expr.callDepth;
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    Machine& m_machine;
    std::uint16_t m_depth;
    std::uint16_t m_frame;
};

void pushWord(Machine& m, std::uint16_t value) {
    const std::uint16_t at = reserve(m, 2);
    memory::storeWord(m.memory.dataBytes() + at, value);
}

// Where the function's definition is: the lookup cache's hit inline, as
// vars::findVariable has it (the data field after the entry's key and
// link), anything else through the full lookup.
[[gnu::always_inline]] inline vars::FunctionDefinition definitionOf(Machine& m, std::uint8_t letter,
                                                                    std::uint8_t attribute) {
    if (const auto* e = vars::cachedPlace(m, letter, attribute)) [[likely]]
        return {m.varWord(static_cast<std::uint16_t>(e->entry + kEntryNumberTop - 7)), vars::Creation::Existing};
    return vars::functionDefinition(m, letter, attribute);
}

// The arguments at the TextPointer against the parameter list at def (just
// after the name in the DEF statement); returns the position after the
// list. Numeric arguments stay on the stack, each tagged with its
// parameter's name; string parameters take their argument at once.
std::uint16_t bindParameters(Machine& m, std::uint16_t def) {
    for (;;) {
        const std::uint8_t letter = m.text(def);
        const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(def + 1));
        if (!core::isLetter(letter)) raise(ErrorCode::Mismatch);
        if (!vars::namesVariable(attribute) || (attribute & (vars::kFunctionName | vars::kParenFollows)) != 0)
            raise(ErrorCode::Syntax);
        def = static_cast<std::uint16_t>(def + 2);
        if ((attribute & vars::kStringName) == 0) {
            evaluateNumeric(m);
            pushWord(m, static_cast<std::uint16_t>(attribute | (letter << 8)));
        } else {
            // The parameter's own text has no subscripts to read.
            const std::uint16_t caller = m.program.textPointer;
            m.program.textPointer = def;
            const vars::StringRef target = vars::readStringVariable(m, letter, attribute);
            m.program.textPointer = caller;
            vars::storeString(m, target, evaluateStringValue(m));
        }
        const std::uint8_t separator = m.text(def);
        def = static_cast<std::uint16_t>(def + 1);
        if (separator == ',') {
            if (!matchComma(m)) raise(ErrorCode::Mismatch);
        } else if (separator == ')') {
            if (!matchToken(m, ')')) raise(ErrorCode::Mismatch);
            return def;
        } else {
            raise(ErrorCode::Mismatch);
        }
    }
}

// The parameters take the arguments, the items their old values, from the
// top item down: parameters met for the first time are made last one first.
// RETURN puts the old values back in the same order.
void exchangeParameters(Machine& m, std::uint16_t listEnd, std::uint16_t typeByte) {
    for (std::uint16_t item = static_cast<std::uint16_t>(typeByte - frames::kNumberItemSize); item > listEnd;
         item = static_cast<std::uint16_t>(item - frames::kNumberItemSize)) {
        const std::uint16_t tag = static_cast<std::uint16_t>(item + frames::kNumberItemValue);
        const std::uint8_t attribute = m.data(static_cast<std::uint16_t>(tag + frames::kTagAttribute));
        const std::uint8_t letter = m.data(static_cast<std::uint16_t>(tag + frames::kTagLetter));
        const std::uint16_t top = scalarNumber(m, letter, attribute);
        std::uint8_t* saved = m.memory.dataBytes() + item;
        std::uint8_t* variable = m.memory.variablesBytes() + top - 7;
        std::uint8_t old[kNumberSize];
        std::memcpy(old, variable, kNumberSize);
        std::memcpy(variable, saved, kNumberSize);
        std::memcpy(saved, old, kNumberSize);
    }
}

}  // namespace

void callUserFunction(Machine& m, std::uint8_t letter, std::uint8_t attribute) {
    // The snapshot: the emulated call stack the evaluations in progress
    // hold, then the caller's channel state and context.
    const std::uint16_t held = std::min<std::uint16_t>(
        static_cast<std::uint16_t>((kStatementDepth + m.expr.depthUsed + 1) & ~1u),
        frames::kMostSnapshot - frames::kSnapshotState);
    const auto n = static_cast<std::uint16_t>(held + frames::kSnapshotState);
    const std::uint16_t start = reserve(m, n + frames::kCountSize);
    std::uint8_t* snapshot = m.memory.dataBytes() + start;
    std::memset(snapshot, 0, n);
    std::uint8_t* channelState = snapshot + n - frames::kSnapshotChannelBelowCount;
    channelState[frames::kChannelCurrent] = m.console.currentChannel;
    channelState[frames::kChannelReadMode] = m.files.readMode;
    channelState[frames::kChannelFile] = m.files.fileChannel;
    frames::storeContext(m.context, snapshot + n - frames::kSnapshotContextBelowCount);
    snapshot[n] = static_cast<std::uint8_t>(n);
    const std::uint16_t contextImage = static_cast<std::uint16_t>(start + n - frames::kSnapshotContextBelowCount);

    const CallScope scope(m);
    const vars::FunctionDefinition definition = definitionOf(m, letter, attribute);
    if (definition.creation == vars::Creation::Created || definition.position == 0) raise(ErrorCode::FnDef);
    std::uint16_t def = definition.position;

    const std::uint16_t listEnd = m.stack.top;
    pushWord(m, 0);
    // A numeric name's key tells a parameter list apart; a string name's does
    // not, so its DEF's own name says whether the definition has one.
    const bool defined = (m.text(static_cast<std::uint16_t>(def - 1)) & vars::kParenFollows) != 0;
    const bool given = (attribute & vars::kParenFollows) != 0;
    if (given != defined) raise(ErrorCode::Mismatch);
    if (given) def = bindParameters(m, def);
    const std::uint16_t typeByte = reserve(m, 1);
    m.setData(typeByte, frames::kFunction);
    exchangeParameters(m, listEnd, typeByte);

    // The caller resumes just after its arguments; the body starts as a
    // statement of its own, outside any clause.
    memory::storeWord(m.memory.dataBytes() + contextImage, m.program.textPointer);
    exec::ExecutionContext& c = m.context;
    c.statementStart = def;
    c.functionContext = static_cast<std::uint8_t>(attribute | 1);
    c.clauseActive = 0;
    c.blockDepth = 0;
    m.program.textPointer = def;
    m.expr.callFrame = typeByte;
    exec::runFunctionBody(m);
}

}  // namespace expr
