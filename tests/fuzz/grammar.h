// Program text from a string of choice bytes: each byte picks the next
// production of a small grammar of the language, so that byte mutations of
// the choices become mutations of whole statements, expressions and lines.
// When the choices run out every pick is the first (shortest) production,
// so any input gives a finished program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fuzzing {

// Turns a byte string into program text by recursive descent: Choices hands out one byte at a
// time, and ProgramGrammar uses each to select a production. program() fixes the number of lines
// first, because jump targets are drawn from it, and then joins statements built from numeric and
// string expressions. The expression and statement methods pass a depth downwards and fall back to
// simple forms beyond a limit, so the text is finite for any input. Both share one read position,
// so each choice shifts the bytes that later ones see.
class Choices {
public:
    explicit Choices(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    // The byte is reduced by remainder, so 200 with n = 6 picks 2. A pick from 0 consumes nothing,
    // while a pick from 1 still uses up a byte.
    unsigned pick(unsigned n) { return n == 0 ? 0 : next() % n; }
    std::uint8_t next() { return m_at < m_bytes.size() ? m_bytes[m_at++] : 0; }
    // These are the bytes the grammar did not use. m_at stops at the size, so the result is at
    // worst an empty span.
    [[nodiscard]] std::span<const std::uint8_t> rest() const { return m_bytes.subspan(m_at); }

private:
    // A view, not a copy: the input bytes must outlive this object.
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

// Each private method returns one piece of source text and knows nothing of what came before it.
// Pieces therefore fit together by syntax only: a NEXT may have no FOR, and a call may name a
// function that is not defined.
class ProgramGrammar {
public:
    explicit ProgramGrammar(Choices& c) : m_c(c) {}

    // Up to 24 lines numbered 10, 20, ...; jumps mostly land on them.
    std::string program() {
        // Two to 24 lines. This must be set before the first call of line(), which takes its
        // remainder by m_lines.
        m_lines = 2 + m_c.pick(23);
        std::string text;
        // Often a trap first, so that a run goes on past its first error.
        if (m_c.pick(2) == 0) text = "5 TRAP " + line() + ", L, C\n";
        // Mostly the simple functions exist, so that calls to them run.
        if (m_c.pick(4) != 0) text += "6 DEF FNA(X) = X * 2 \\ DEF FNB(X, Y) = X - Y \\ DEF FNS$(A$) = A$ + \"!\"\n";
        for (unsigned l = 1; l <= m_lines; ++l) {
            std::string statements = std::to_string(l * 10) + " ";
            const unsigned count = 1 + m_c.pick(4);
            // The first statement fits: "240 " and 160 characters make 164. So a line always has
            // at least one statement, and the limit below only drops later ones.
            for (unsigned s = 0; s < count; ++s) {
                std::string one = statement(0);
                // A record holds 255 bytes: keep lines well inside that.
                if (one.size() > 160) one = numberName() + " = 1";
                // The check leaves out the separator of three characters, so a line may reach 203
                // characters before its line end.
                if (statements.size() + one.size() > 200) break;
                if (s != 0) statements += " \\ ";
                statements += one;
            }
            text += statements + "\n";
        }
        // Sometimes functions with bodies, after the program's own lines.
        for (unsigned f = m_c.pick(3), at = m_lines * 10 + 10; f > 0; --f, at += 50) {
            // A definition uses the numbers at to at + 40, and the next begins at + 50. With 24
            // lines they start at 250 and 300, behind the program's own lines.
            const bool recursive = m_c.pick(2) != 0;
            text += std::to_string(at) + (recursive ? " DEF FNR(X)\n" : " DEF FNZ\n");
            text += std::to_string(at + 10) + " IF " + numeric(2) + " THEN RETURN " + numeric(3) + "\n";
            text += std::to_string(at + 20) + " " + statement(1) + "\n";
            // The recursive form calls itself whenever this line is reached. The IF above, or the
            // statement after it, is what can end the recursion during a run.
            text += std::to_string(at + 30) + " RETURN " + (recursive ? "FNR(X + 1) + " : "") + numeric(2) + "\n";
            text += std::to_string(at + 40) + " FN END\n";
        }
        // With no input bytes the result is "5 TRAP 5, L, C", "10 A = 0" and "20 A = 0": two
        // lines, no function definitions, and the first name and literal each time.
        return text;
    }

private:
    template <std::size_t N>
    std::string_view one(const std::array<std::string_view, N>& options) {
        // The view points into a static table of literals, so it stays valid after the call;
        // callers turn it into a string to join it.
        return options[m_c.pick(N)];
    }

    std::string line() {
        // One target in sixteen ignores the program's lines: 65535, or a number from 5 to 304 that
        // may or may not exist. Exhausted choices end up here and give 5, the number of the trap
        // line.
        if (m_c.pick(16) == 0) return std::to_string(m_c.pick(2) ? 65535u : 5u + m_c.pick(300));
        return std::to_string((1 + m_c.pick(m_lines)) * 10);
    }

    std::string numberName() {
        // Few names make it likely that statements meet on the same variable. A and B serve as
        // arrays too, in element() and DIM.
        static constexpr std::array<std::string_view, 8> names{"A", "B", "I", "J", "X", "N", "A1", "Z9"};
        return std::string(one(names));
    }
    std::string stringName() {
        static constexpr std::array<std::string_view, 4> names{"A$", "B$", "S$", "T1$"};
        return std::string(one(names));
    }

    std::string numberLiteral() {
        // Values beside a limit, such as 255 and 256 or 65535 and 65536, and very large and very
        // small ones reach range checks that random digits would seldom hit.
        static constexpr std::array<std::string_view, 20> literals{
            "0", "1", "2", "3", "10", "-1", "0.5", "255", "256", "32767", "65535", "65536",
            "1E14", "9.9999999999999E62", "1E-63", "-9.9999999999999E62", "0.1", "100000",
            "12345678901234", "1.5"};
        // A quarter of the literals are a plain byte from the input, so a mutation can change a
        // number without changing the production.
        if (m_c.pick(4) == 0) return std::to_string(m_c.next());
        return std::string(one(literals));
    }

    std::string stringLiteral() {
        // Both quote styles occur, with a doubled quote inside, one style within the other, the
        // empty string and bytes above 127.
        static constexpr std::array<std::string_view, 10> literals{
            "\"\"", "\"A\"", "\"HELLO\"", "'IT''S'", "\"AB CD EF GH IJ\"", "\"\xB3\xC4\xDA\"",
            "\"12.5\"", "\"X\"", "'\"'", "\"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\""};
        return std::string(one(literals));
    }

    std::string range(int depth) {
        // The bounds are independent expressions, so a range may be reversed, empty or far outside
        // the string. The last form leaves out both bounds.
        switch (m_c.pick(6)) {
        case 0: return "(" + numeric(depth + 1) + ")";
        case 1: return "(" + numeric(depth + 1) + ", " + numeric(depth + 1) + ")";
        case 2: return "(" + numeric(depth + 1) + ":" + numeric(depth + 1) + ")";
        case 3: return "(:" + numeric(depth + 1) + ")";
        case 4: return "(" + numeric(depth + 1) + ":)";
        default: return "(:)";
        }
    }

    std::string element(const std::string& name, int depth) {
        // One or two subscripts are chosen without regard to how a DIM declared the name, if one
        // did.
        if (m_c.pick(3) == 0) return name + "(" + numeric(depth + 1) + ", " + numeric(depth + 1) + ")";
        return name + "(" + numeric(depth + 1) + ")";
    }

    std::string numeric(int depth) {
        // Depths 0 to 5 may branch and depth 6 is a leaf, which ends the recursion whatever the
        // bytes say. With two operands at each level, an expression has at most 64 leaves from
        // depth 0.
        if (depth > 5) return m_c.pick(2) ? numberName() : numberLiteral();
        static constexpr std::array<std::string_view, 16> unary{
            "ABS", "INT", "SGN", "SQR", "SIN", "COS", "TAN", "ATN", "LN", "LOG", "EXP", "FIX", "CEIL", "FRAC", "ACS", "ASN"};
        static constexpr std::array<std::string_view, 15> binary{
            "+", "-", "*", "/", "^", "=", "<>", "<", ">", "<=", ">=", "AND", "OR", "XOR", "EQV"};
        // A production with two labels is twice as likely. Literals and names come first, which
        // keeps expressions short and makes them the choice when the bytes run out.
        switch (m_c.pick(19)) {
        case 0: case 1: return numberLiteral();
        case 2: case 3: return numberName();
        case 4: return element(m_c.pick(2) ? "A" : "B", depth);
        // The operands get no parentheses, so the interpreter's own precedence groups them: "1 +
        // 2" beside "* 3" is not evaluated in the order of this tree.
        case 5: case 6: return numeric(depth + 1) + " " + std::string(one(binary)) + " " + numeric(depth + 1);
        case 7: return std::string(one(unary)) + "(" + numeric(depth + 1) + ")";
        // The operand may itself begin with a sign, so texts such as "--1" occur.
        case 8: return "-" + numeric(depth + 1);
        case 9: return "NOT " + numeric(depth + 1);
        case 10: return "(" + numeric(depth + 1) + ")";
        case 11: {
            static constexpr std::array<std::string_view, 6> compare{"=", "<>", "<", ">", "<=", ">="};
            // Comparing strings gives a number, which is how string expressions enter numeric
            // ones. The depth is carried across, so alternating between the two methods cannot go
            // on without end.
            return stringy(depth + 1) + " " + std::string(one(compare)) + " " + stringy(depth + 1);
        }
        case 12: {
            static constexpr std::array<std::string_view, 4> f{"LEN", "ASC", "VAL", "TYP"};
            return std::string(one(f)) + "(" + stringy(depth + 1) + ")";
        }
        case 13: {
            static constexpr std::array<std::string_view, 10> f{
                "MOD", "ROUND", "POLY", "MIN", "MAX", "PEEK", "INP", "RND", "FREE", "DISKFREE"};
            std::string s = std::string(one(f)) + "(" + numeric(depth + 1);
            // One to four arguments, whatever the function, so argument counts are exercised as
            // well as values.
            for (unsigned k = m_c.pick(3); k > 0; --k) s += ", " + numeric(depth + 1);
            return s + ")";
        }
        case 14: return numeric(depth + 1) + (m_c.pick(2) ? " MIN " : " MAX ") + numeric(depth + 1);
        case 15: return "SEARCH(" + stringName() + (m_c.pick(2) ? " = " : " > ") + stringy(depth + 1) + ")";
        case 16: {
            switch (m_c.pick(4)) {
            case 0: return "FNA(" + numeric(depth + 1) + ")";
            case 1: return "FNB(" + numeric(depth + 1) + ", " + numeric(depth + 1) + ")";
            case 2: return "FNR(" + numeric(depth + 1) + ")";
            default: return "FNZ";
            }
        }
        case 17: {
            switch (m_c.pick(3)) {
            case 0: return "BITS(" + stringName() + ", " + numeric(depth + 1) + ":" + numeric(depth + 1) + ")";
            case 1: return "[" + (m_c.pick(2) ? numberName() : stringName()) + "]";
            default: return "PEEK(" + numeric(depth + 1) + ":" + numeric(depth + 1) + ")";
            }
        }
        default: {
            static constexpr std::array<std::string_view, 5> f{"PI", "INDEX", "POS", "LINES", "RND"};
            return std::string(one(f));
        }
        }
    }

    std::string stringy(int depth) {
        // The same limit as in numeric(), so a nested mixture of both kinds stops at one common
        // depth.
        if (depth > 5) return m_c.pick(2) ? stringName() : stringLiteral();
        switch (m_c.pick(15)) {
        case 0: case 1: return stringLiteral();
        case 2: case 3: return stringName();
        // A range directly on a variable; the last production puts one on a parenthesized
        // expression instead, so both a stored and a temporary string get cut.
        case 4: return stringName() + range(depth);
        case 5: return stringy(depth + 1) + " + " + stringy(depth + 1);
        case 6: return stringy(depth + 1) + " * " + numeric(depth + 1);
        case 7: return stringy(depth + 1) + " - " + stringy(depth + 1);
        case 8: return "CHR$(" + numeric(depth + 1) + (m_c.pick(3) == 0 ? ", " + numeric(depth + 1) : "") + ")";
        case 9: return "STR$(" + numeric(depth + 1) + ")";
        case 10: {
            static constexpr std::array<std::string_view, 2> f{"REVERSE$", "TRIM$"};
            return std::string(one(f)) + "(" + stringy(depth + 1) + ")";
        }
        case 11: return "ROTATE$(" + stringy(depth + 1) + ", " + numeric(depth + 1) + ")";
        case 12: return "XLATE$(" + stringy(depth + 1) + ", " + stringy(depth + 1) + ", " + stringy(depth + 1) + ")";
        case 13: return "FNS$(" + stringy(depth + 1) + ")";
        default: return "(" + stringy(depth + 1) + ")" + range(depth);
        }
    }

    std::string printItem(int depth) {
        switch (m_c.pick(7)) {
        case 0: return "TAB(" + numeric(depth + 1) + ")";
        case 1: {
            // A format is an item like the others, so it may come last or directly before a
            // string. The last entry is a bare percent sign.
            static constexpr std::array<std::string_view, 8> formats{
                "%10F2", "%$8F2", "%+6F0", "%12E", "%5I", "%20F10", "%#10F3", "%"};
            return std::string(one(formats));
        }
        case 2: case 3: return stringy(depth + 1);
        default: return numeric(depth + 1);
        }
    }

    std::string print(int depth) {
        std::string s = m_c.pick(4) == 0 ? "?" : "PRINT";
        // Up to four items. With none, the trailing comma can still follow, which gives "PRINT,".
        const unsigned items = m_c.pick(5);
        for (unsigned k = 0; k < items; ++k) s += (k == 0 ? " " : ", ") + printItem(depth);
        if (m_c.pick(3) == 0) s += ",";
        return s;
    }

    std::string forStatement(int depth) {
        std::string s = "FOR " + (m_c.pick(4) == 0 ? element("A", depth) : numberName()) + " = " + numeric(depth + 1);
        // TO is missing once in six, and STEP is chosen independently of it, so "FOR I = 1 STEP 2"
        // can occur.
        if (m_c.pick(6) != 0) s += " TO " + numeric(depth + 1);
        if (m_c.pick(3) == 0) s += " STEP " + numeric(depth + 1);
        // Up to two further ranges follow the first, as in "FOR I = 1 TO 3, 7 TO 9".
        for (unsigned k = m_c.pick(3); k > 0; --k) s += ", " + numeric(depth + 1) + " TO " + numeric(depth + 1);
        return s;
    }

    std::string statement(int depth) {
        // Compound statements nest down to depth 2; at 3 a plain assignment ends the recursion,
        // with its expression starting at that depth and so staying smaller.
        if (depth > 2) return numberName() + " = " + numeric(depth);
        // Assignments take the first labels, several each, so that variables often hold values by
        // the time other statements use them.
        switch (m_c.pick(34)) {
        case 0: case 1: case 2: return numberName() + " = " + numeric(depth);
        case 3: case 4: return stringName() + " = " + stringy(depth);
        case 5: return stringName() + range(depth) + (m_c.pick(2) ? " = " : " := ") + stringy(depth);
        case 6: return element(m_c.pick(2) ? "A" : "B", depth) + " = " + numeric(depth);
        case 7: return element("S$", depth) + " = " + stringy(depth);
        case 8: case 9: return print(depth);
        case 10: {
            std::string s = "IF " + numeric(depth + 1) + " THEN ";
            // A third of the branches are bare line numbers, the others nested statements. A
            // nested IF without ELSE leaves a following ELSE for the parser to assign.
            s += m_c.pick(3) == 0 ? line() : statement(depth + 1);
            if (m_c.pick(2)) s += " ELSE " + (m_c.pick(3) == 0 ? line() : statement(depth + 1));
            return s;
        }
        case 11: {
            std::string s = "IF " + numeric(depth + 1) + " THEN [" + statement(depth + 1);
            // Statements inside the brackets use the same separator as the line itself. A block
            // that grows beyond 160 characters is replaced as a whole in program().
            for (unsigned k = m_c.pick(3); k > 0; --k) s += " \\ " + statement(depth + 1);
            s += "]";
            if (m_c.pick(3) == 0) s += " ELSE [" + statement(depth + 1) + "]";
            return s;
        }
        case 12: case 13: return forStatement(depth);
        // Loop statements are drawn independently of any open loop, so unmatched WHILE, NEXT and
        // EXIT are part of the output.
        case 14: return "WHILE " + numeric(depth + 1);
        case 15: case 16: return m_c.pick(3) == 0 ? "NEXT " + numberName() : "NEXT";
        case 17: return m_c.pick(2) ? "EXIT" : "EXIT " + line();
        case 18: return "GOSUB " + line();
        case 19: return "RETURN";
        case 20: return "GOTO " + line();
        case 21: {
            static constexpr std::array<std::string_view, 3> kinds{"GOTO", "GOSUB", "RESTORE"};
            std::string s = "ON " + numeric(depth + 1) + " " + std::string(one(kinds)) + " " + line();
            // One to three targets, while the selecting value is a free expression and may lie
            // outside that count.
            for (unsigned k = m_c.pick(3); k > 0; --k) s += ", " + line();
            return s;
        }
        case 22: {
            std::string s = "LOCAL " + (m_c.pick(2) ? numberName() : stringName());
            if (m_c.pick(2)) s += ", " + (m_c.pick(2) ? std::string("A(") + numeric(depth + 1) + ")" : stringName());
            return s;
        }
        case 23: {
            switch (m_c.pick(4)) {
            case 0: return "TRAP";
            case 1: return "TRAP #" + numberLiteral();
            default: return "TRAP " + line() + (m_c.pick(2) ? ", L, C" : "");
            }
        }
        case 24: {
            // The types in DATA are mixed freely and do not follow the READ statements, which
            // expect a number first and perhaps a string second.
            std::string s = "DATA " + (m_c.pick(2) ? numberLiteral() : stringLiteral());
            for (unsigned k = m_c.pick(4); k > 0; --k) s += ", " + (m_c.pick(2) ? numberLiteral() : stringLiteral());
            return s;
        }
        case 25: return "READ " + numberName() + (m_c.pick(2) ? ", " + stringName() : "");
        case 26: return m_c.pick(2) ? "RESTORE" : "RESTORE " + line();
        case 27: {
            // Sizes are full expressions, so they may be zero, negative, fractional or huge, and
            // the same name may be dimensioned again.
            std::string s = "DIM ";
            switch (m_c.pick(4)) {
            case 0: s += "A(" + numeric(depth + 1) + ")"; break;
            case 1: s += "B(" + numeric(depth + 1) + ", " + numeric(depth + 1) + ")"; break;
            case 2: s += stringName() + "(" + numeric(depth + 1) + ")"; break;
            default: s += "S$(" + numeric(depth + 1) + ", " + numeric(depth + 1) + ")"; break;
            }
            return s;
        }
        case 28: return m_c.pick(2) ? "SWAP " + numberName() + ", " + numberName()
                                    : (m_c.pick(2) ? "SWAP DEF A(), B()" : "SWAP " + stringName() + ", " + stringName());
        case 29: {
            static constexpr std::array<std::string_view, 4> ends{"STOP", "END", "BYE", "REM \xDA\xC4\xBF"};
            return std::string(one(ends));
        }
        case 30: {
            switch (m_c.pick(4)) {
            case 0: return "CHAIN \"PROG\"";
            case 1: return "MERGE \"PROG\"";
            // The two line numbers are picked separately and may be in descending order.
            case 2: return "DELETE " + line() + ", " + line();
            default: {
                return (m_c.pick(2) ? "DEF FNA(X) = " : "DEF FNB(X, Y) = ") + numeric(depth + 1);
            }
            }
        }
        case 31: {
            switch (m_c.pick(6)) {
            case 0: return "INPUT " + numberName();
            case 1: return "INPUT " + stringName() + ", " + numberName();
            case 2: return "INPUT \"?\", " + stringName();
            case 3: return "EDIT " + stringy(depth + 1);
            case 4: return "DEF FNS$(A$) = " + stringy(depth + 1);
            default: return m_c.pick(2) ? "FN END" : "RETURN " + numeric(depth + 1);
            }
        }
        case 32: {
            switch (m_c.pick(4)) {
            case 0: return "CALL " + numeric(depth + 1) + (m_c.pick(2) ? ", " + stringy(depth + 1) + ", " + stringName() : "");
            case 1: return "BITS(" + stringName() + ", " + numeric(depth + 1) +
                           (m_c.pick(2) ? ":" + numeric(depth + 1) : "") + ") = " + numeric(depth + 1);
            case 2: return "LEN(" + stringName() + ") = " + numeric(depth + 1);
            default: return "SWAP " + numberName() + ", " + numberName() + ", " + stringName() + ", " + stringName();
            }
        }
        // The statement after the GOSUB gives the RETURN a place to come back to within the line.
        // It is one level deeper, so a chain of these ends too.
        default: return "GOSUB " + line() + " \\ " + statement(depth + 1);
        }
    }

    // A reference, so the caller can read what is left of the choices after program() returns; the
    // object must outlive the grammar.
    Choices& m_c;
    unsigned m_lines = 0;
};

}  // namespace fuzzing
