// User functions on the statement side: DEF met in the run, RETURN from a
// function, and the statement loop a call runs the body in.
#include <cstring>

#include "core/frames.h"
#include "exec/function_body.h"
#include "exec/statements.h"
#include "expr/expr.h"
#include "program/program.h"
#include "program/reader.h"
#include "program/tokens.h"
#include "vars/vars.h"

namespace exec {

using core::BasicError;
using core::ErrorCode;
using core::Machine;
using core::raise;
using program::Token;
using program::tokenByte;
namespace frames = core::frames;

namespace {

constexpr std::uint8_t kEqual = tokenByte(Token::Equal);
constexpr std::uint8_t kFn = tokenByte(Token::Fn);
constexpr std::uint8_t kDef = tokenByte(Token::Def);
constexpr std::uint8_t kEnd = tokenByte(Token::End);

// Whether the trap takes the error without cutting the stack below the frame
// that ends at frameEnd: it was armed inside that call, so the call lives on
// at the trap's line.
bool trapKeepsFrame(const Machine& m, const BasicError& error, std::uint16_t frameEnd) {
    return errorIsTrapped(m, error) && m.context.trapLevel >= frameEnd;
}

// The call's saved parameters back into their variables, from the top item
// down as the call's exchange went. A name listed twice in the parameter list
// takes its value from its top item, the one that holds what it had before
// the call; its lower items are looked up but not copied. Returns the offset
// of the zero tag below the items.
std::uint16_t restoreParameters(Machine& m, std::uint16_t typeByte) {
    return frames::walkSavedItems(m, typeByte, [&m, typeByte](const frames::SavedItem& item) {
        if (item.isString()) frames::damagedFrame(m);   // a call saves numbers only
        const std::uint16_t variable = expr::scalarNumber(m, item.letter, item.attribute);
        for (auto above = static_cast<std::uint16_t>(item.value + frames::kNumberItemSize); above < typeByte;
             above = static_cast<std::uint16_t>(above + frames::kNumberItemSize)) {
            const std::uint16_t tag = static_cast<std::uint16_t>(above + frames::kNumberItemValue);
            if (m.data(static_cast<std::uint16_t>(tag + frames::kTagAttribute)) == item.attribute &&
                m.data(static_cast<std::uint16_t>(tag + frames::kTagLetter)) == item.letter)
                return;
        }
        expr::setVariableNumber(m, variable, expr::dataNumber(m, static_cast<std::uint16_t>(item.value + 7)));
    });
}

}  // namespace

Flow defStatement(Machine& m) {
    // The name and its parameter list, up to '=' or the end of the statement.
    for (;;) {
        const std::uint16_t p = m.program.textPointer;
        const std::uint8_t b = m.text(p);
        if (b == kEqual) {
            (void)skipToEnd(m);
            return Flow::Next;
        }
        if (b == program::kSeparator || b == program::kCR) break;
        const bool name = core::isLetter(b) && !program::endsStatement(m.text(static_cast<std::uint16_t>(p + 1)));
        m.program.textPointer = static_cast<std::uint16_t>(p + (name ? 2 : 1));
    }
    // A multi-line body: run over it to its FN END.
    for (;;) {
        if (advancePlain(m) == Advance::EndOfProgram) raise(ErrorCode::FnDef);
        const std::uint8_t b = program::peekToken(m);
        if (b == kDef || b == program::kSeparator || b == program::kCR) raise(ErrorCode::FnDef);
        if (b == kFn) {
            ++m.program.textPointer;
            if (program::nextToken(m) != kEnd) raise(ErrorCode::Syntax);
            (void)skipToEnd(m);
            return Flow::Next;
        }
        (void)skipToEnd(m);
    }
}

Flow returnFromFunction(Machine& m, std::uint16_t frameTop) {
    m.stack.top = frameTop;
    std::uint16_t length = expr::kNumberSize;
    if ((m.context.functionContext & vars::kStringName) != 0) length = expr::evaluateString(m).length;
    else expr::evaluateNumeric(m);
    // The value ends the function; the caller resumes at its own text, so
    // whatever follows the value in the body is never looked at.

    // The function's LOCAL frames, then its own: the innermost call's frame,
    // or the stack was written over.
    std::uint16_t p = frameTop;
    for (;;) {
        const std::uint16_t typeByte = static_cast<std::uint16_t>(p - 1);
        const std::uint8_t type = m.data(typeByte);
        if (type == frames::kFunctionLocal) {
            p = restoreSavedItems(m, typeByte);
            continue;
        }
        if (type != frames::kFunction || typeByte != m.expr.callFrame) frames::damagedFrame(m);
        p = restoreParameters(m, typeByte);
        break;
    }
    const std::uint16_t countByte = static_cast<std::uint16_t>(p - frames::kCountSize);
    const std::uint8_t n = m.data(countByte);
    if (n < frames::kSnapshotState || countByte < core::kStackBase + n) frames::damagedFrame(m);
    const std::uint16_t start = static_cast<std::uint16_t>(countByte - n);

    std::uint8_t* data = m.memory.dataBytes();
    const std::uint8_t* channelState = data + countByte - frames::kSnapshotChannelBelowCount;
    m.console.currentChannel = channelState[frames::kChannelCurrent] & 15;
    m.files.readMode = channelState[frames::kChannelReadMode];
    m.files.fileChannel = channelState[frames::kChannelFile] & 15;
    frames::loadContext(m.context, data + countByte - frames::kSnapshotContextBelowCount);
    std::memmove(data + start, data + frameTop, length);
    m.stack.top = static_cast<std::uint16_t>(start + length);
    m.program.textPointer = m.context.resumePointer;
    return Flow::Returned;
}

namespace {

Flow startBody(Machine& m, std::uint16_t frameEnd) {
    if (program::matchToken(m, kEqual)) return returnFromFunction(m, frameEnd);
    if (advanceStatement(m) == Advance::EndOfProgram) return Flow::EndRun;
    return statementLoop(m);
}

}  // namespace

// The body runs in a statement loop of its own, nested in the evaluation
// that called it; the call's frame on the run-time stack holds what RETURN,
// LOCAL and the frame walker read, and the host's stack holds the waiting
// evaluation. An error the body's own trap takes is handled here, so the
// caller's evaluation still waits when the trap's line goes on; any other
// leaves through the caller to the level whose trap takes it, or ends the
// run.
void runFunctionBody(Machine& m) {
    const std::uint16_t frameEnd = static_cast<std::uint16_t>(m.expr.callFrame + 1);
    bool started = false;
    Flow flow;
    do {
        try {
            flow = started ? statementLoop(m) : startBody(m, frameEnd);
        } catch (const BasicError& error) {
            if (!trapKeepsFrame(m, error, frameEnd)) throw;
            flow = handleError(m, error);
        }
        started = true;
    } while (flow == Flow::Transferred);
    // Anything else ends the run: END, STOP, BYE, a program switch, or the
    // body running past the last line, which ends it as END does.
    if (flow != Flow::Returned) throw RunEnded{flow};
}

}  // namespace exec
