// From choice bytes to a run: the grammar writes a program text, the
// tokenizer makes it a program file, a few bytes of the file may then be
// changed (damaged files must run or fail as cleanly as whole ones), and the
// file runs under the limits.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/grammar.h"
#include "fuzz/run_harness.h"
#include "tools/tools.h"

namespace fuzzing {

struct ProgramCase {
    std::string text;
    std::vector<std::uint8_t> file;   // empty when the text does not tokenize
    RunLimits limits;
};

inline ProgramCase buildCase(std::span<const std::uint8_t> data) {
    Choices choices(data);
    ProgramCase c;
    const unsigned setup = choices.next();
    c.limits.memoryKilobytes = (setup & 3) == 0 ? 96 : 640;
    const tools::Scramble scramble = (setup & 4) != 0 ? tools::Scramble::Yes : tools::Scramble::No;
    static constexpr std::array<std::string_view, 4> keys{"", "12\r-3.5E2\rABC\r", "\x03", "Y\r\r\r\x1b\x08X\r"};
    c.limits.keys = keys[(setup >> 3) & 3];
    ProgramGrammar grammar(choices);
    c.text = grammar.program();
    const tools::TokenizeResult tokenized = tools::tokenizeProgram(c.text, scramble);
    if (!tokenized.ok()) return c;
    c.file.assign(tokenized.file.begin(), tokenized.file.end());
    // Left-over choices, in threes: a flag, an offset and a byte.
    for (unsigned k = 0; k < 4 && choices.rest().size() >= 3; ++k) {
        const bool change = choices.pick(2) != 0;
        const std::size_t at = (choices.next() | (choices.next() << 8u)) % c.file.size();
        const std::uint8_t value = choices.next();
        if (change) c.file[at] = value;
    }
    return c;
}

inline int runCase(std::span<const std::uint8_t> data) {
    const ProgramCase c = buildCase(data);
    if (c.file.empty()) return 0;
    return runFile(c.file, c.limits);
}

}  // namespace fuzzing
