// tools/traps.h: the traps that only the whole program shows (a NEXT that
// names another loop than the one it closes, a long literal given to a
// string no DIM sizes), found in the tokenized statement text of each line.
// Internal to tools/; tokenizeProgram reports them with the rest.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/tools.h"

namespace tools {

struct TokenizedLine {
    std::size_t textLine = 0;
    std::vector<std::uint8_t> statements;   // without the 0x0D
};

void findProgramTraps(std::span<const TokenizedLine> lines, std::vector<Warning>& out);

}  // namespace tools
