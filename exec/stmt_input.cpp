// INPUT and EDIT: lines typed through the template editor, taken apart into
// the statement's variables.
#include <array>

#include "console/console.h"
#include "console/editor.h"
#include "core/bytes.h"
#include "core/errors.h"
#include "exec/arguments.h"
#include "exec/statements.h"
#include "expr/expr.h"
#include "expr/run_stack.h"
#include "expr/text.h"
#include "files/files.h"
#include "program/reader.h"
#include "vars/vars.h"

namespace exec {

using core::ErrorCode;
using core::Machine;
using core::raise;

namespace {

// Whatever does not start with a plain variable name is a prompt.
bool itemHasPrompt(const Machine& m) {
    const std::uint8_t b = m.text(m.program.textPointer);
    if (!core::isLetter(b)) return true;
    const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(m.program.textPointer + 1));
    return (attribute & vars::kFunctionName) != 0;
}

void showPrompt(Machine& m) {
    if (!itemHasPrompt(m)) return console::printText(m, "? ");
    const vars::StringLocation prompt = expr::evaluateStringValue(m);
    const auto bytes = vars::bytesOf(m, prompt);
    console::printCharacters(m, bytes.data(), bytes.size());
    program::expectComma(m);
}

void skipPrompt(Machine& m) {
    (void)expr::evaluateStringValue(m);
    program::expectComma(m);
}

// The typed bytes go onto the run-time stack for the store, which takes its
// source from the machine's memory.
void assignTyped(Machine& m, const vars::VariableReference& target, std::span<const std::uint8_t> text) {
    const std::uint16_t top = m.stack.top;
    const std::uint16_t at = expr::reserve(m, static_cast<std::uint32_t>(text.size()));
    m.space.write(m.memory.dataBase() + at, text.data(), text.size());
    expr::assignString(m, target, {vars::Area::Data, at, static_cast<std::uint16_t>(text.size())});
    m.stack.top = top;
}

// Channels 8-15: every item a string variable, each given the next line of
// the file; prompts are evaluated and dropped.
Flow inputFromFile(Machine& m) {
    do {
        if (itemHasPrompt(m)) skipPrompt(m);
        const vars::VariableReference target = expr::variableReference(m);
        if (!target.isString()) raise(ErrorCode::Type);
        std::array<std::uint8_t, files::kLineLimit> line;
        const std::size_t n = files::readTextLine(m, line);
        assignTyped(m, target, std::span<const std::uint8_t>(line.data(), n));
    } while (program::matchComma(m));
    return Flow::Next;
}

enum class Entry : std::uint8_t { Done, NextLine, Bad };

// Takes the items' values from one typed line, as far as the line reaches.
Entry takeEntries(Machine& m, std::uint16_t& retryPoint) {
    console::TypedLine line(m);
    for (;;) {
        const vars::VariableReference target = vars::readVariableReference(m);
        if (target.isString()) {
            assignTyped(m, target, line.rest());
            return program::matchComma(m) ? Entry::NextLine : Entry::Done;
        }
        const console::TypedLine::Number number = line.takeNumber();
        if (!number.value) return Entry::Bad;
        expr::assignNumber(m, target, *number.value);
        if (!program::matchComma(m)) return Entry::Done;
        if (number.ender == ',') {
            if (itemHasPrompt(m)) {
                retryPoint = m.program.textPointer;
                skipPrompt(m);
            }
            continue;
        }
        if (number.ender == 0x0D || number.ender == ' ') return Entry::NextLine;
        return Entry::Bad;
    }
}

}  // namespace

Flow inputStatement(Machine& m) {
    bool keepCursor = false;
    if (m.text(m.program.textPointer) == '1') {
        ++m.program.textPointer;
        keepCursor = true;
    }
    const ChannelChoice choice = selectChannel(m);
    if (choice.channel >= files::kFirstFileChannel) return inputFromFile(m);
    for (;;) {
        std::uint16_t retryPoint = m.program.textPointer;
        showPrompt(m);
        (void)console::readLine(m);
        if (!keepCursor) console::newLine(m);
        switch (takeEntries(m, retryPoint)) {
        case Entry::Done: return Flow::Next;
        case Entry::NextLine: break;
        case Entry::Bad:
            console::freshLine(m);
            console::printText(m, "\x07What? ");
            m.program.textPointer = retryPoint;
            break;
        }
    }
}

Flow editStatement(Machine& m) {
    (void)expr::textFromExpression(m, m.editor.templateText, console::kLineLimit);
    return Flow::Next;
}

}  // namespace exec
