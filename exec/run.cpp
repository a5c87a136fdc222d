// The statement loop: fetch, record the position, dispatch, advance.
#include <array>
#include <cassert>

#include "console/console.h"
#include "exec/arguments.h"
#include "exec/exec.h"
#include "exec/jump_quick.h"
#include "exec/loop_next.h"
#include "exec/statements.h"
#include "expr/condition_quick.h"
#include "expr/expr.h"
#include "program/program.h"
#include "vars/vars.h"

namespace exec {

using program::kCloseBracket;
using program::kCR;
using program::kElse;
using program::kSeparator;
using core::ErrorCode;
using core::raise;
using core::Machine;

namespace {

// A plain numeric scalar "=" a value, the commonest statement of all,
// without the call: the steps of the assignment statement's own path for it
// (exec/stmt_assign.cpp), which takes every other form.
[[gnu::always_inline]] inline bool assignQuick(Machine& m, std::uint16_t p, std::uint8_t letter) {
    const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(p + 1));
    // Elements and strings fail the first test, at the cost of a byte read.
    if ((attribute & (vars::kStringName | vars::kFunctionName | vars::kParenFollows)) != 0 || !core::isLetter(letter) ||
        m.text(static_cast<std::uint16_t>(p + 2)) != program::tokenByte(program::Token::Equal)) [[unlikely]]
        return false;
    m.program.textPointer = static_cast<std::uint16_t>(p + 2);
    const std::uint16_t target = expr::scalarNumber(m, letter, attribute);
    m.program.textPointer = static_cast<std::uint16_t>(p + 3);
    const decimal::Decimal value = expr::numericValue(m);
    expr::setBlockNumber(m, m.memory.variablesBase(), target, value);
    return true;
}

// IF condition THEN line, without the table's call: the steps of IF's own
// path for it (exec/stmt_jump.cpp), which takes everything else.
[[gnu::always_inline]] inline Flow ifQuick(Machine& m) {
    const bool holds = expr::conditionQuick(m);
    const std::uint16_t p = m.program.textPointer;
    if (m.text(p) != program::tokenByte(program::Token::Then)) [[unlikely]] return ifClause(m, holds);
    m.program.textPointer = static_cast<std::uint16_t>(p + 1);
    if (m.text(static_cast<std::uint16_t>(p + 1)) == program::kLineRef) {
        const auto end = static_cast<std::uint16_t>(p + 4);
        if (holds) {
            m.program.textPointer = end;
            jumpToLine(m, m.textWord(static_cast<std::uint16_t>(p + 2)));
            return Flow::Transferred;
        }
        // A false condition's scan for an ELSE would stop at once after a
        // line that ends the statement, there.
        const std::uint8_t after = m.text(end);
        if (after == kCR || after == kSeparator) {
            assert(findMatchingElse(m) == ScanResult::EndReached && m.program.textPointer == end &&
                   m.context.statementStart == end);
            m.program.textPointer = m.context.statementStart = end;
            return Flow::Next;
        }
    }
    return thenClause(m, holds);
}

// The break poll's turn, every 64th statement, or every one while a watcher
// is installed: what it reads and what its break reports is current first.
[[gnu::noinline]] [[gnu::cold]] void pollAt(Machine& m) {
    m.vars.variableCreated = false;
    m.context.statementStart = m.program.textPointer;
    console::pollBreakKey(m);
}

// Fetch, record the position, dispatch: everything the error reporter reads
// (StatementStart, TextPointer, VariableCreated) is current before the
// statement can raise anything. With quick, the commonest statements (the
// plain scalar assignment, NEXT, IF ... THEN line) run inline, without the
// call into their handlers; NEXT and RETURN record the position only where
// they leave their quick paths, which raise nothing and read none of it.
template <bool quick>
[[gnu::always_inline]] inline Flow dispatch(Machine& m) {
    const std::uint16_t p = m.program.textPointer;
    if (--m.console.pollCountdown == 0) [[unlikely]] pollAt(m);
    const std::uint8_t b = m.text(p);
    if (b < program::kFirstToken) {
        m.vars.variableCreated = false;
        m.context.statementStart = p;
        if (quick && assignQuick(m, p, b)) return Flow::Next;
        return assignmentStatement(m);
    }
    if constexpr (quick) {
        // In the order of how often they come; GOSUB and RETURN are
        // neighbours, one test for both. RETURN, like NEXT, records the
        // position only where it leaves its quick path: the context it
        // takes back overwrites it.
        if (b == program::tokenByte(program::Token::Next)) return nextQuick<false>(m, p);
        if (b == program::tokenByte(program::Token::If)) {
            startStatement(m, p);
            return ifQuick(m);
        }
        static_assert(program::tokenByte(program::Token::Return) == program::tokenByte(program::Token::Gosub) + 1);
        if (static_cast<std::uint8_t>(b - program::tokenByte(program::Token::Gosub)) < 2) [[unlikely]] {
            if (b == program::tokenByte(program::Token::Return)) {
                const std::uint16_t top = m.stack.top;
                if (top > core::kStackSentinel && core::frames::topType(m) == core::frames::kGosub &&
                    program::endsStatement(m.text(static_cast<std::uint16_t>(p + 1)))) [[likely]]
                    return resumeCaller(m, top);
                startStatement(m, p);
                return returnQuick(m);
            }
            startStatement(m, p);
            return gosubQuick(m);
        }
    }
    startStatement(m, p);
    return kStatementTable[b - program::kFirstToken].run(m);
}

// The loop of the run itself takes the quick paths; the loops that user
// functions' bodies run in, entered at every call, keep to the handlers, so
// that their entry saves no more registers than the plain dispatch needs.
template <bool quick>
Flow loop(Machine& m) {
    for (;;) {
        const Flow flow = dispatch<quick>(m);
        if (flow == Flow::Next) [[likely]] {
            // Outside a THEN or ELSE clause the step is the plain one, taken here.
            if (m.context.clauseActive == 0) {
                const std::uint8_t b = m.text(m.program.textPointer++);
                if (b == kSeparator) continue;
                if (b == kCR) {
                    if (m.text(m.program.textPointer) == program::kEndMarker) return Flow::EndRun;
                    m.program.textPointer = static_cast<std::uint16_t>(m.program.textPointer + 3);
                    continue;
                }
                raise(ErrorCode::Syntax);
            }
            if (advanceStatement(m) == Advance::EndOfProgram) return Flow::EndRun;
        } else if (flow != Flow::Transferred) {
            return flow;
        }
    }
}

}  // namespace

Flow runStatements(Machine& m) {
    try {
        return loop<true>(m);
    } catch (const RunEnded& ended) {
        return ended.flow;
    }
}

Flow statementLoop(Machine& m) { return loop<false>(m); }

Flow executeStatement(Machine& m) { return dispatch<false>(m); }

namespace {

std::uint8_t takeByte(Machine& m) {
    return m.text(m.program.textPointer++);
}

// The ordinary step from a finished statement to the next.
Advance advanceFrom(Machine& m, std::uint8_t b) {
    if (b == kSeparator) return Advance::Continue;
    if (b == kCR) {
        if (m.text(m.program.textPointer) == program::kEndMarker) return Advance::EndOfProgram;
        m.program.textPointer = static_cast<std::uint16_t>(m.program.textPointer + 3);
        return Advance::Continue;
    }
    raise(ErrorCode::Syntax);
}

// A clause has ended: an ELSE that follows it must not run.
Advance endClause(Machine& m) {
    m.context.clauseActive = 0;
    std::uint8_t b = takeByte(m);
    if (b == kElse) {
        skipToEnd(m);
        b = takeByte(m);
    }
    return advanceFrom(m, b);
}

}  // namespace

Advance advancePlain(Machine& m) { return advanceFrom(m, takeByte(m)); }

Advance advanceStatement(Machine& m) {
    if (m.context.clauseActive == 0) return advanceFrom(m, takeByte(m));
    if (m.context.blockDepth == 0) return endClause(m);
    for (;;) {
        const std::uint8_t b = takeByte(m);
        if (b == kSeparator) return Advance::Continue;
        if (b == kElse) {
            skipToEnd(m);
        } else if (b == kCloseBracket) {
            if (--m.context.blockDepth == 0) return endClause(m);
        } else {
            raise(ErrorCode::Syntax);   // a block must close on its own line
        }
    }
}

namespace {

ScanResult scanForward(Machine& m, int counter) {
    int depth = 0;
    bool remSeen = false;
    std::uint16_t p = m.program.textPointer;
    for (;;) {
        const std::uint8_t b = m.text(p);
        if (b == kCR) break;
        if (b == kSeparator && depth == 0) break;
        ++p;
        if (b == program::kLineRef) {
            p = static_cast<std::uint16_t>(p + 2);
        } else if (b == program::kRem) {
            remSeen = true;
            while (m.text(p) != kCR) ++p;
            break;
        } else if (b == program::tokenByte(program::Token::OpenBracket)) {
            ++depth;
        } else if (b == kCloseBracket) {
            if (--depth < 0) {
                --p;
                break;
            }
        } else if (b == '"' || b == '\'') {
            while (m.text(p) != b && m.text(p) != kCR) ++p;
            if (m.text(p) == kCR) break;
            ++p;
        } else if (core::isLetter(b)) {
            if (!program::endsStatement(m.text(p))) ++p;
        } else if (b >= program::kFirstToken && depth == 0) {
            if (b == program::tokenByte(program::Token::If)) ++counter;
            else if (b == kElse && --counter == 0) {
                m.program.textPointer = p;
                return ScanResult::ElseFound;
            }
        }
    }
    m.program.textPointer = p;
    m.context.statementStart = p;
    if (depth > 0 && !remSeen) raise(ErrorCode::Syntax);
    return ScanResult::EndReached;
}

}  // namespace

namespace {

// scanForward, answered from the scan cache when the same scan ran from here
// before: the same TextPointer, StatementStart and result.
// Debug builds check each hit against the scan itself: the scan reads only
// the text, so an entry of the current generation must agree with it.
[[maybe_unused]] bool scanAgrees(Machine& m, const exec::ScanEntry& e) {
    const std::uint16_t textPointer = m.program.textPointer;
    const std::uint16_t statementStart = m.context.statementStart;
    const ScanResult r = scanForward(m, e.counter);
    const bool agrees = m.program.textPointer == e.end && (r == ScanResult::ElseFound) == e.elseFound &&
                        (e.elseFound || m.context.statementStart == e.end);
    m.program.textPointer = textPointer;
    m.context.statementStart = statementStart;
    return agrees;
}

[[gnu::always_inline]] inline ScanResult scanCached(Machine& m, std::uint8_t counter) {
    const std::uint16_t at = m.program.textPointer;
    const std::size_t key = at ^ counter;
    const exec::ScanEntry* e = m.scans.lookup(key, at, m.program.textGeneration);
    if (e != nullptr && e->counter == counter) {
        assert(scanAgrees(m, *e));
        m.program.textPointer = e->end;
        if (e->elseFound) return ScanResult::ElseFound;
        m.context.statementStart = e->end;
        return ScanResult::EndReached;
    }
    const ScanResult r = scanForward(m, counter);   // a scan that raises is not kept
    if (exec::ScanEntry* kept = m.scans.store(key, at, m.program.textGeneration)) {
        kept->end = m.program.textPointer;
        kept->counter = counter;
        kept->elseFound = r == ScanResult::ElseFound;
    }
    return r;
}

}  // namespace

ScanResult skipToEnd(Machine& m) { return scanCached(m, 64); }
ScanResult findMatchingElse(Machine& m) { return scanCached(m, 1); }

void transferToRecord(Machine& m, std::uint16_t record) {
    m.context.clauseActive = 0;
    m.context.blockDepth = 0;
    m.program.textPointer = static_cast<std::uint16_t>(record + 3);
}

void transferToLine(Machine& m, std::uint16_t referenceWord) {
    m.context.clauseActive = 0;
    m.context.blockDepth = 0;
    transferToRecord(m, program::resolveLineReference(m, referenceWord));
}

}  // namespace exec
