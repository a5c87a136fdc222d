// GOSUB, RETURN, LOCAL, ON and IF: subroutine frames, saved variables and
// the clauses of a condition.
#include "core/frames.h"
#include "exec/arguments.h"
#include "exec/frames.h"
#include "exec/jump_quick.h"
#include "exec/statements.h"
#include "expr/condition_quick.h"
#include "expr/expr.h"
#include "program/program.h"
#include "program/reader.h"
#include "vars/vars.h"

namespace exec {

using core::ErrorCode;
using core::raise;
using core::Machine;

namespace {

constexpr std::uint8_t kThen = program::tokenByte(program::Token::Then);
constexpr std::uint8_t kOpenBracket = program::tokenByte(program::Token::OpenBracket);
constexpr std::uint8_t kGotoToken = program::tokenByte(program::Token::Goto);
constexpr std::uint8_t kGosubToken = program::tokenByte(program::Token::Gosub);
constexpr std::uint8_t kRestoreToken = program::tokenByte(program::Token::Restore);
// An ON list holds at most this many entries, each a line reference and a ','.
constexpr std::uint8_t kOnEntries = 64;
constexpr std::uint16_t kOnEntrySize = 4;

std::uint16_t pushByte(Machine& m, std::uint8_t value) {
    const std::uint16_t at = expr::reserve(m, 1);
    m.setData(at, value);
    return at;
}

// A saved item's tag: the attribute byte, then the letter; 0, 0 ends a list.
void pushTag(Machine& m, std::uint8_t attribute, std::uint8_t letter) {
    const std::uint16_t at = expr::reserve(m, core::frames::kTagSize);
    m.setData(static_cast<std::uint16_t>(at + core::frames::kTagAttribute), attribute);
    m.setData(static_cast<std::uint16_t>(at + core::frames::kTagLetter), letter);
}

}  // namespace

std::uint16_t restoreSavedItems(Machine& m, std::uint16_t typeByte) {
    return core::frames::walkSavedItems(m, typeByte, [&m](const core::frames::SavedItem& item) {
        if (!item.isString()) {
            const std::uint16_t variable = vars::numericVariable(m, item.letter, item.attribute);
            expr::setVariableNumber(m, variable, expr::dataNumber(m, static_cast<std::uint16_t>(item.value + 7)));
        } else {
            const vars::StringRef target = vars::readStringVariable(m, item.letter, item.attribute);
            if (item.length > target.capacity) raise(ErrorCode::Length);
            vars::storeString(m, target, {vars::Area::Data, item.value, item.length});
        }
    });
}

Flow gosubStatement(Machine& m) {
    return callSubroutine(m, requireLineReference(m));
}

namespace {

// RETURN past the frames above the GOSUB's (loops, and LOCAL frames whose
// variables it puts back), apart from the common case so that stays short.
[[gnu::noinline]] Flow returnThroughFrames(Machine& m, std::uint16_t p) {
    for (;;) {
        if (p <= core::kStackSentinel) raise(ErrorCode::Return);
        const std::uint8_t type = m.data(static_cast<std::uint16_t>(p - 1));
        switch (type) {
        case core::frames::kFor:
        case core::frames::kWhile:
            p = core::frames::frameBottom(m, type, static_cast<std::uint16_t>(p - 1));
            break;
        case core::frames::kLocal:
            p = restoreSavedItems(m, static_cast<std::uint16_t>(p - 1));
            break;
        case core::frames::kGosub:
            return returnToCaller(m, p);
        case core::frames::kFunction:
        case core::frames::kFunctionLocal:
            return returnFromFunction(m, p);
        default:   // the bottom, a resume frame, or no frame at all
            raise(ErrorCode::Return);
        }
    }
}

}  // namespace

Flow returnStatement(Machine& m) {
    const std::uint16_t p = m.stack.top;
    // Mostly the GOSUB's or the function's frame is the top one: no walk.
    if (p > core::kStackSentinel) [[likely]] {
        const std::uint8_t type = core::frames::topType(m);
        if (type == core::frames::kGosub) [[likely]] return returnToCaller(m, p);
        if (type == core::frames::kFunction) return returnFromFunction(m, p);
    }
    return returnThroughFrames(m, p);
}

Flow localStatement(Machine& m) {
    // On an empty stack this reads the bottom sentinel, 0.
    const std::uint8_t top = core::frames::topType(m);
    std::uint8_t type = 0;
    if (top == core::frames::kGosub || top == core::frames::kLocal)
        type = core::frames::kLocal;
    else if (top == core::frames::kFunction || top == core::frames::kFunctionLocal)
        type = core::frames::kFunctionLocal;
    else
        raise(ErrorCode::Local);
    pushTag(m, 0, 0);
    do {
        const vars::NameListItem name = vars::readNameListItem(m);
        if ((name.attribute & (vars::kFunctionName | vars::kParenFollows)) != 0) raise(ErrorCode::Syntax);
        if ((name.attribute & vars::kStringName) == 0) {
            const std::uint16_t variable = vars::numericVariable(m, name.letter, name.attribute);
            expr::pushVariableNumber(m, variable);
        } else {
            const vars::StringRef s = vars::readStringVariable(m, name.letter, name.attribute);
            if (s.capacity > 255) raise(ErrorCode::OutOfBounds);
            const std::uint16_t length = expr::pushStringVariable(m, s);
            pushByte(m, static_cast<std::uint8_t>(length));
        }
        pushTag(m, name.attribute, name.letter);
    } while (program::matchComma(m));
    pushByte(m, type);
    return Flow::Next;
}

Flow onStatement(Machine& m) {
    const std::uint8_t n = expr::fetchByte(m);
    const std::uint8_t token = program::nextToken(m);
    if (n == 0 || n > kOnEntries) raise(ErrorCode::OutOfBounds);
    // The list is walked entry by entry rather than indexed: an index past
    // its end must not pick up a line reference, or a stray 0x9A inside a
    // literal, from the text that follows the list.
    bool inList = true;
    for (std::uint8_t i = 1; i < n && inList; ++i) {
        const std::uint16_t p = m.program.textPointer;
        inList = m.text(p) == program::kLineRef && m.text(static_cast<std::uint16_t>(p + 3)) == ',';
        if (inList) m.program.textPointer = static_cast<std::uint16_t>(p + kOnEntrySize);
    }
    std::optional<std::uint16_t> reference;
    if (inList) reference = program::readLineReference(m);
    switch (token) {
    case kGotoToken:
        if (!reference) raise(ErrorCode::Syntax);
        transferToLine(m, *reference);
        return Flow::Transferred;
    case kGosubToken:
        if (!reference) raise(ErrorCode::Syntax);
        return callSubroutine(m, *reference);
    case kRestoreToken:
        if (!reference) raise(ErrorCode::OutOfBounds);
        restoreDataToLine(m, *reference);
        if (findMatchingElse(m) == ScanResult::ElseFound) --m.program.textPointer;
        return Flow::Next;
    default:
        raise(ErrorCode::Syntax);
    }
}

Flow ifStatement(Machine& m) {
    return ifClause(m, expr::conditionQuick(m));
}

Flow ifClause(Machine& m, bool holds) {
    if (program::nextToken(m) != kThen) raise(ErrorCode::Syntax);
    return thenClause(m, holds);
}

Flow thenClause(Machine& m, bool holds) {
    if (!holds) {
        if (findMatchingElse(m) == ScanResult::EndReached) return Flow::Next;
    }
    // The commonest clause, a line.
    if (program::atLineReference(m)) {
        jumpToLine(m, program::takeLineReference(m));
        return Flow::Transferred;
    }
    m.context.clauseActive = 1;
    if (program::matchToken(m, kOpenBracket)) ++m.context.blockDepth;
    return executeStatement(m);
}

}  // namespace exec
