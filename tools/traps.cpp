#include "tools/traps.h"

#include <algorithm>
#include <set>

#include "program/tokens.h"
#include "tools/loader_model.h"

namespace tools {

using program::Token;
using program::tokenByte;

namespace {

// The string capacity that a string gets when no DIM sizes it.
constexpr std::size_t kDefaultStringCapacity = 10;

struct Statement {
    std::size_t begin = 0;   // offset of its first byte
    std::size_t end = 0;     // one past its last byte
    bool inClause = false;   // inside a THEN or ELSE clause or a [ ] block
};

// The statements of one line, split where a statement starts: after '\\',
// THEN, ELSE, '[' and ']'; literals, line references and remarks stepped
// over. A statement is in a clause inside a [ ] block, or in the one
// statement a THEN or ELSE without a block governs.
std::vector<Statement> statementsOf(std::span<const std::uint8_t> t) {
    std::vector<Statement> out;
    int depth = 0;
    int single = -1;   // the depth of a one-statement clause; -1: none
    Statement current;
    auto startNext = [&](std::size_t end, std::size_t next) {
        current.end = end;
        if (current.end > current.begin) out.push_back(current);
        current = {next, next, depth > 0 || single >= 0};
    };
    std::size_t i = 0;
    while (i < t.size()) {
        const std::uint8_t b = t[i];
        if (isQuote(b)) {
            ++i;
            while (i < t.size() && t[i] != b) ++i;
            ++i;
            continue;
        }
        if (b == tokenByte(Token::LineRef)) {
            i += 3;
            continue;
        }
        if (b == tokenByte(Token::Rem)) break;
        if (b == '\\') {
            if (single == depth) single = -1;
            startNext(i, i + 1);
        } else if (b == tokenByte(Token::Then) || b == tokenByte(Token::Else)) {
            if (i + 1 >= t.size() || t[i + 1] != tokenByte(Token::OpenBracket)) single = depth;
            startNext(i + 1, i + 1);
        } else if (b == tokenByte(Token::OpenBracket)) {
            ++depth;
            startNext(i + 1, i + 1);
        } else if (b == ']') {
            if (depth > 0) --depth;
            if (single > depth) single = -1;
            startNext(i, i + 1);
        }
        ++i;
    }
    startNext(std::min(i, t.size()), t.size());
    return out;
}

// A plain variable name at t[i]: a letter, an optional digit, an optional
// '$'. Empty when none stands there.
std::string nameAt(std::span<const std::uint8_t> t, std::size_t i, std::size_t end) {
    std::string n;
    if (i >= end || !isUpperLetter(t[i])) return n;
    n.push_back(static_cast<char>(t[i++]));
    if (i < end && isDigit(t[i])) n.push_back(static_cast<char>(t[i++]));
    if (i < end && t[i] == '$') n.push_back('$');
    return n;
}

struct Assignment {
    std::size_t textLine;
    std::string name;
    std::size_t length;
};

}  // namespace

void findProgramTraps(std::span<const TokenizedLine> lines, std::vector<Warning>& out) {
    struct Loop {
        bool isFor;
        std::string name;
        std::size_t textLine;
    };
    std::vector<Loop> loops;
    std::set<std::string> dimensioned;
    std::vector<Assignment> longLiterals;

    for (const TokenizedLine& line : lines) {
        const std::span<const std::uint8_t> t = line.statements;
        for (const Statement& s : statementsOf(t)) {
            const std::uint8_t head = t[s.begin];
            if (head == tokenByte(Token::For)) {
                std::string name = nameAt(t, s.begin + 1, s.end);
                const std::size_t after = s.begin + 1 + name.size();
                // A FOR over an array element names no plain loop variable.
                if (after < s.end && t[after] == tokenByte(Token::OpenParen)) name.clear();
                loops.push_back({true, name, line.textLine});
            } else if (head == tokenByte(Token::While)) {
                loops.push_back({false, {}, line.textLine});
            } else if (head == tokenByte(Token::Next)) {
                const std::string name = nameAt(t, s.begin + 1, s.end);
                if (loops.empty()) continue;
                const Loop& closed = loops.back();
                if (!name.empty() && closed.isFor && !closed.name.empty() && closed.name != name)
                    out.push_back({line.textLine, "NEXT " + name + " closes the FOR " + closed.name + " loop of line " +
                                                      std::to_string(closed.textLine) +
                                                      " (the name after NEXT is not kept); close the loops in the order they were opened"});
                // A NEXT inside a clause may not run: the loop stays open for
                // the NEXT that always runs.
                if (!s.inClause) loops.pop_back();
            } else if (head == tokenByte(Token::Dim)) {
                for (std::size_t i = s.begin + 1; i < s.end; ++i) {
                    if (isQuote(t[i])) break;
                    const std::string name = nameAt(t, i, s.end);
                    if (name.empty()) continue;
                    if (name.back() == '$') dimensioned.insert(name);
                    i += name.size() - 1;
                }
            } else {
                const std::string name = nameAt(t, s.begin, s.end);
                if (name.empty() || name.back() != '$') continue;
                std::size_t i = s.begin + name.size();
                if (i >= s.end || t[i] != tokenByte(Token::Equal)) continue;
                ++i;
                if (i >= s.end || !isQuote(t[i])) continue;
                const std::uint8_t quote = t[i];
                std::size_t close = i + 1;
                while (close < s.end && t[close] != quote) ++close;
                // Only a literal that is the whole value.
                const std::size_t rest = close + 1;
                const bool whole = rest == s.end || (rest < t.size() && t[rest] == tokenByte(Token::Else));
                if (close < s.end && whole && close - i - 1 > kDefaultStringCapacity)
                    longLiterals.push_back({line.textLine, name, close - i - 1});
            }
        }
    }
    for (const Assignment& a : longLiterals) {
        if (dimensioned.contains(a.name)) continue;
        out.push_back({a.textLine, a.name + " is given a literal of " + std::to_string(a.length) +
                                       " characters, but no DIM sizes " + a.name + ", so it holds " +
                                       std::to_string(kDefaultStringCapacity) + " and the rest is cut; add DIM " +
                                       a.name.substr(0, a.name.size() - 1) + "$(" + std::to_string(a.length) + ")"});
    }
}

}  // namespace tools
