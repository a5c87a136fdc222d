// The run-time caches (variable lookup, numeric literals, expression forms, elements,
// substring ranges, scans, loop ends) must never show: a program runs to the same console bytes, the same
// variables table and the same run-time stack bytes with them as without
// them, also when the table or the text changes under them, and when user
// functions run statements in the middle of an expression.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/frames.h"
#include "exec/exec.h"
#include "program/program.h"
#include "startup/startup.h"
#include "support/test_machine.h"
#include "tools/tools.h"

namespace {

std::string tokenized(const std::string& text) {
    const tools::TokenizeResult file = tools::tokenizeProgram(text);
    EXPECT_TRUE(file.ok()) << file.error;
    return std::string(file.file.begin(), file.file.end());
}

struct Outcome {
    std::string console;
    std::string variables;   // the variables block from offset 0 to VariablesTop
    std::string stack;       // the run-time stack's first bytes, popped values included
};

Outcome runWith(const std::string& text, bool cached) {
    host::FakeHost h;
    h.writeHostFile(1, "PROG.ZBA", tokenized(text));
    auto machine = std::make_unique<core::Machine>(h);
    machine->enableCaches(cached);
    startup::StartOptions options;
    options.commandTail = "PROG";
    (void)startup::runInterpreter(*machine, options);
    Outcome o{h.console(), {}, {}};
    for (std::uint32_t i = 0; i < machine->memory.variablesTop; ++i)
        o.variables.push_back(static_cast<char>(machine->var(static_cast<std::uint16_t>(i))));
    for (std::uint16_t i = 0; i < 256; ++i)
        o.stack.push_back(static_cast<char>(machine->data(static_cast<std::uint16_t>(core::kStackBase + i))));
    return o;
}

struct Case {
    const char* name;
    const char* text;
    const char* console;   // what the program prints
};

const Case kCases[] = {
    {"move-to-front in one chain, alternating",
     "10 A = 1 \\ A1 = 2 \\ A2 = 3 \\ A3 = 4 \\ A4 = 5 \\ A5 = 6\n"
     "20 FOR I = 1 TO 30 \\ S = S + A5 + A + A4 * A1 + A3 - A2 + A5 \\ NEXT I\n"
     "30 PRINT S\n",
     " 720\r\n"},
    {"an entry created after others were cached",
     "10 B = 1 \\ B1 = 2 \\ S = B + B1\n"
     "20 B2 = 3 \\ B3 = 4 \\ B4 = 5 \\ S = S + B4 + B + B3 + B1 + B2 + B4\n"
     "30 PRINT S\n",
     " 23\r\n"},
    {"a created variable rolled back by an error, its place taken by another",
     // B is created and used twice in line 20, then the division fails: B
     // goes, and B1 takes its offset and its place at the chain's head.
     "10 TRAP 30\n"
     "20 X = B + B + 1 / 0\n"
     "30 B1 = 7 \\ PRINT B, B1\n",
     " 0 7\r\n"},
    {"an array re-dimensioned below cached scalars",
     "10 A = 1 \\ DIM C(3) \\ C(2) = 9 \\ D = 4 \\ E = A + D + C(2)\n"
     "20 DIM C(5) \\ C(5) = A + D \\ PRINT E, A, D, C(2), C(5)\n"
     "30 DIM C(1) \\ F = A + D \\ PRINT F, C(1)\n",
     " 14 1 4 0 5\r\n 5 0\r\n"},
    {"SWAP DEF of cached entries in one chain",
     "10 A1 = 1 \\ A2 = 2 \\ A3 = 3 \\ A4 = 4 \\ S = A1 + A2 + A3 + A4\n"
     "20 SWAP DEF A1, A4 \\ PRINT A1, A2, A3, A4\n"
     "30 FOR I = 1 TO 5 \\ SWAP DEF A2, A3 \\ S = S + A2 \\ NEXT I \\ PRINT S, A2, A3\n",
     " 4 2 3 1\r\n 23 3 2\r\n"},
    // Arrays and strings found through the lookup cache, their subscripts
    // and ranges read in place.
    {"arrays and strings of one letter sharing a chain, subscripts from the same chain's neighbours",
     "10 DIM A(5), A$(3, 4), A1$(8)\n"
     "20 A1 = 2 \\ A2$ = \"XY\" \\ A3(1) = 7\n"
     "30 FOR I = 1 TO 12\n"
     "40 A(A1) = A(A1) + I \\ A$(A1) = A2$ + A1$(1:1) \\ A1$ = A1$ + \"Q\" \\ A3(A1 - 1) = A3(1) + A(2)\n"
     "50 A1 = 5 - A1 \\ S = S + A(2) + A(3) + A3(1) + LEN(A$(2)) + LEN(A$(3)(2)) + LEN(A1$)\n"
     "60 NEXT I\n"
     "70 PRINT S, A(2), A(3), A3(1), A$(2), A$(3), A1$\n",
     " 997 36 42 98XY XY         \r\n"},
    {"six entries in one chain used in turn, each move to the front seen by the next lookup",
     "10 C = 1 \\ C1(2) = 3 \\ C2$ = \"P\" \\ C3(1) = 4 \\ C4$ = \"QR\" \\ C5(C) = 6\n"
     "20 FOR I = 1 TO 9\n"
     "30 T = T + C5(C) + C1(2) + LEN(C4$(C)) + C3(1) + LEN(C2$) + C1(C + 1)\n"
     "40 C4$ = C2$ + C4$(C, C + 2) \\ C3(C) = C3(C) + C5(1)\n"
     "50 NEXT I\n"
     "60 PRINT T, C4$, C3(1)\n",
     " 402PPPP 58\r\n"},
    {"errors in subscripts and ranges: creations rolled back, a re-dimensioned array, Syntax and Type",
     "10 B = 1 \\ B1(1) = 2 \\ B$ = \"AB\"\n"
     "20 N = N + 1 \\ TRAP 100, L, C \\ ON N GOTO 30, 40, 50, 60, 70, 80, 90\n"
     "30 X = B2(B3) + B4(11)\n"
     "40 B5$ = B6$(B7) + B8$(1:B9 + 20) \\ X = B6(1, 2)\n"
     "50 DIM B1(3) \\ B1(B) = B1(1) + 1 \\ X = B1(4)\n"
     "60 B$(B) = \"Z\" \\ B$(1, 1) = \"W\"\n"
     "70 X = B$(1)\n"
     "80 B1(B) = \"A\"\n"
     "90 PRINT B, B1(1), B$, B2(0), B6$, B5$ \\ END\n"
     "100 PRINT C, L, B1(1), B$ \\ GOTO 20\n",
     " 3 30 2AB\r\n 3 40 2AB\r\n 3 50 1AB\r\n 4 70 1WB\r\n 4 70 1WB\r\n 4 80 1WB\r\n"
     " 1 1WB 0                    \r\n"},
    // Ranges whose arguments are expressions of a cached form, in every
    // shape: a user function's call and variables made inside them, a range
    // of a range, such ranges in a user function's body called within its
    // own argument, then errors inside and after them, each trapped.
    {"ranges of expression arguments: every shape, user functions, variables made, errors",
     "10 DEF FNF(X) = X + 1\n"
     "15 DEF FNG(X) = ASC(A$(X * 2 - 1:1)) + LEN(A$(ABS(K) + X, X + 4))\n"
     "20 DIM B$(30), S$(60) \\ A$ = \"ABCDEFGHIJKL\" \\ K = 2 \\ S$ = \"\"\n"
     "30 FOR I = 1 TO 3\n"
     "40 B$ = A$(K * I - 1:2) + A$(I + 1, I * 2 + 1) + A$(I * 3:) + \"/\" + A$(K + I + 6)\n"
     "50 S$ = S$ + A$(FNF(I) * 2:1) + A$(I:Q1 * 2 + 1) + A$(Q2 + I:1) + A$(K + I:4)(I * 1:2)\n"
     "60 PRINT B$, S$, FNG(I) + FNG(FNG(I) - 65)\n"
     "70 NEXT I\n"
     "80 N = N + 1 \\ TRAP 200, L, C \\ ON N GOTO 90, 100, 110, 120, 130, 140\n"
     "90 B$ = A$(K * 0:2)\n"
     "100 B$ = A$(2:K - 5)\n"
     "110 B$ = A$(K / 0 + 1)\n"
     "120 B$ = A$(K * 2 K)\n"
     "130 B$ = A$(1, K * 1E10)\n"
     "140 PRINT B$, S$, Q1, Q2 \\ END\n"
     "200 PRINT L, C \\ GOTO 80\n",
     "ABBCC/IJDAACD 140\r\nCDCDEF/JDAACDFBBEF 146\r\nEFDEFGI/DAACDFBBEFHCCGH 73\r\n"
     " 90 3\r\n 100 3\r\n 110 9\r\n 120 10\r\n 130 3\r\n"
     "EFDEFGI/DAACDFBBEFHCCGH 0 0\r\n"},
    // Chains of + - * / run in the binary working form: the stack bytes each
    // trapped error leaves (the left operand packed, the right one above it)
    // read back at once, errors in the middle and at the end, variables made
    // and elements and functions read in the middle.
    {"working-form chains: overflow and Div/0 in the middle and at the end, trapped, the stack read back",
     "10 DIM X$(16), M(3) \\ T = 5153 \\ K = 7 \\ Z = 0 \\ B = 9E40 \\ H = 9.9999999999999E62 \\ M(1) = 2\n"
     "20 N = N + 1 \\ TRAP 300, L, C \\ ON N GOTO 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 125, 140\n"
     "30 A1 = K / Z * 3 + 4\n"
     "40 A2 = K / 2 * 3 / Z\n"
     "50 A3 = K / 2 * B * B - 1\n"
     "60 A4 = K * 2 / 3 * B * B\n"
     "70 A5 = K - 7 + H + H - 1\n"
     "80 A6 = H + 1E49 + K\n"
     "90 A7 = K * 2 + M(9) - 1\n"
     "100 A8 = K * 2 + LN(Z) - 1\n"
     "110 A9 = K / 2 * Q1 * 3 / Z\n"
     "120 B1 = K / 0 + 1\n"
     "125 B2 = K + Q2 - 3 + H + H\n"
     "140 PRINT A1, A2, A3, A4, A5, A6, A7, A8, A9, B1, Q1, Q2, B2 \\ END\n"
     "300 PEEK T, X$ \\ PRINT L, C, \\ FOR I = 1 TO 16 \\ PRINT ASC(X$(I:1)), \\ NEXT I \\ PRINT \\ GOTO 20\n",
     " 30 9 112 0 0 0 0 0 0 65 0 0 0 0 0 0 0 0\r\n"
     " 40 9 16 80 0 0 0 0 0 66 0 0 0 0 0 0 0 0\r\n"
     " 50 14 49 80 0 0 0 0 0 106 144 0 0 0 0 0 0 105\r\n"
     " 60 14 66 0 0 0 0 0 0 106 144 0 0 0 0 0 0 105\r\n"
     " 70 14 153 153 153 153 153 153 153 127 153 153 153 153 153 153 153 127\r\n"
     " 80 14 153 153 153 153 153 153 153 127 16 0 0 0 0 0 0 114\r\n"
     " 90 3 20 0 0 0 0 0 0 66 144 0 0 0 0 0 0 65\r\n"
     " 100 3 20 0 0 0 0 0 0 66 0 0 0 0 0 0 0 0\r\n"
     " 110 9 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n"
     " 120 9 112 0 0 0 0 0 0 65 0 0 0 0 0 0 0 0\r\n"
     " 125 14 153 153 153 153 153 153 153 127 153 153 153 153 153 153 153 127\r\n"
     " 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n"},
    // Bytes POKEd into variables: E = -64 (exponent byte 0x80), a stray
    // nibble, d1 = 0, a zero exponent with digits left, a negative zero; and
    // results at every exponent edge.
    {"working-form chains of malformed and edge numbers",
     "10 E = 1.5 \\ S = 1.5 \\ D = 1.5 \\ W = 1.5 \\ G = 0 \\ K = 3 \\ Z = 0\n"
     "20 SEGMENT E \\ POKE [E], 128 \\ POKE [S] - 7, 31 \\ POKE [D] - 7, 5 \\ POKE [W], 0 \\ POKE [G], 128 \\ SEGMENT\n"
     "30 A0 = E + E - E \\ A1 = E * 2 / 3 \\ A2 = E * 1E40 * 1E40 \\ A3 = E / E + K \\ A4 = 1E-63 + E - E \\ A5 = 0 - E + 1 \\ A6 = K * E + E\n"
     "40 B0 = S + 1 - 1 \\ B1 = S * 2 + K \\ B2 = K * 2 + S - 1 \\ B3 = K / S * S \\ B4 = S - S + S\n"
     "50 C0 = D + 1 - 1 \\ C1 = D * 2 + K \\ C2 = K * 2 + D - 1 \\ C3 = K / D * D\n"
     "60 D0 = W + Z + Z \\ D1 = W - 0 + 0 \\ D2 = K * 0 + W + Z \\ D3 = W * 2 + 1 \\ D4 = W + W + 0\n"
     "70 E0 = G + Z + 0 \\ E1 = G - G * 1 \\ E2 = K * 0 + G \\ E3 = G + 1 - 1\n"
     "80 F0 = 1E-63 / 10 * 10 + 1 \\ F1 = 1E-62 / 10 * 10 \\ F2 = 9.9999999999999E62 * 1 + 0 \\ F3 = 9.99999999999995 + 0 - 0\n"
     "90 F4 = 0.99999999999999 * 10 / 10 + 1E-14 - 1E-14 \\ F5 = 1E-63 * 0.1 + K \\ F6 = -1E-63 - 1E-63 + 0 \\ F7 = K / 3E62 / 1E62 * 1E62 * 1E62\n"
     "100 PRINT A0, A1, A2, A3, A4, A5, A6\n"
     "110 PRINT B0, B1, B2, B3, B4\n"
     "120 PRINT C0, C1, C2, C3\n"
     "130 PRINT D0, D1, D2, D3, D4\n"
     "140 PRINT E0, E1, E2, E3\n"
     "150 PRINT F0, F1, F2, F3, F4, F5, F6, F7\n",
     " -3E-65 0 -1.5E+15 4 9.85E-64 1 -1.5E-65\r\n"
     " 1.9 6.8 6.9 3.0000000000001 1.9\r\n"
     " .5 4 5.5 3\r\n"
     " 0 0 0 1 0\r\n"
     " 0 0 0 0\r\n"
     " 1 1E-62 9.9999999999999E+62 10 .99999999999999 3 -2E-63 0\r\n"},
    // A lone scalar read in place where no token follows it, pushed first
    // where one does (ON A GOTO), made where the lookup cache does not know it.
    {"lone scalars as values: in place, before a token, made, in a user function",
     "10 DIM X$(16), M(3) \\ T = 5153 \\ A = 2 \\ B = 3.5 \\ X = 7 + 8 \\ PEEK T, X$ \\ GOSUB 900\n"
     "20 X = A \\ PEEK T, X$ \\ GOSUB 900 \\ M(2) = B \\ PEEK T, X$ \\ GOSUB 900\n"
     "30 X = 7 + 8 \\ FOR I = A TO B \\ NEXT I \\ PEEK T, X$ \\ GOSUB 900 \\ X = 7 + 8 \\ ON A GOTO 40, 40\n"
     "40 PEEK T, X$ \\ GOSUB 900 \\ X = Q1 \\ PEEK T, X$ \\ GOSUB 900 \\ X = 5 * 6 \\ Y = B \\ PEEK T, X$ \\ GOSUB 900\n"
     "50 X = 7 + 8 \\ X = FNF(B) \\ PEEK T, X$ \\ GOSUB 900\n"
     "60 PRINT X, Y, M(2), I, Q1 \\ X = 7 + 8 \\ X = A \\ END\n"
     "70 DEF FNF(Z) \\ RETURN Z \\ FN END\n"
     "900 FOR J = 1 TO 16 \\ PRINT ASC(X$(J:1)), \\ NEXT J \\ PRINT \\ RETURN\n",
     " 21 0 0 0 0 0 0 66 128 0 0 0 0 0 0 65\r\n"
     " 64 1 64 1 0 0 0 0 0 0 0 0 0 8 10 1\r\n"
     " 32 0 0 0 0 0 0 65 0 0 0 0 0 8 10 1\r\n"
     " 0 0 32 0 0 0 0 0 0 65 53 0 0 0 0 0\r\n"
     " 32 0 0 0 0 0 0 65 128 0 0 0 0 0 0 65\r\n"
     " 173 1 173 1 0 0 0 0 0 0 0 0 0 8 10 1\r\n"
     " 48 0 0 0 0 0 0 66 96 0 0 0 0 0 0 65\r\n"
     " 53 0 0 0 0 0 0 65 0 0 0 0 0 0 0 0\r\n"
     " 3.5 3.5 3.5 4 0\r\n"},
    // Sums and differences with a product (x + y * z, x - y * z) in a form of
    // their own, beside chains of the same operators (y * z - x): overflow in
    // the product and in the sum, elements out of bounds in each place,
    // variables made, a user function changing the first operand after it was
    // read, an array re-dimensioned between two runs, malformed numbers POKEd
    // into elements; the three slots read back at once.
    {"sums with a product: errors in the product and the sum, trapped, the stack read back",
     "10 DEF FNF(X)\n"
     "20 S = S + 10 \\ RETURN X * 2\n"
     "30 FN END\n"
     "40 DIM A(3, 3), B(3, 3), X$(24) \\ T = 5153 \\ K = 2 \\ H = 9E62 \\ A(1, 2) = 1.5 \\ B(2, 3) = -4 \\ A(3, 3) = H \\ S = 1\n"
     "50 N = N + 1 \\ TRAP 300, L, C \\ ON N GOTO 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220\n"
     "60 S = S + A(1, K) * B(K, 3) \\ PEEK T, X$ \\ GOSUB 400 \\ GOTO 50\n"
     "70 S = A(1, K) * B(K, 3) - S \\ PEEK T, X$ \\ GOSUB 400 \\ GOTO 50\n"
     "80 R1 = S + A(3, 3) * H\n"
     "90 R2 = H + A(3, 3) * 1\n"
     "100 R3 = A(3, 3) * 1 + H\n"
     "110 R4 = A(3, 3) * K - 5\n"
     "120 R5 = S + A(1, K) * B(4, 3)\n"
     "130 R6 = A(K + 2, 1) - 2 * K\n"
     "140 R7 = S - A(1, K) * Q1 \\ Q4 = Q5 + A(1, K) * B(K, 3) \\ R8 = Q2 * A(1, K) + Q3 \\ PEEK T, X$ \\ GOSUB 400 \\ GOTO 50\n"
     "150 R9 = S + FNF(K) * A(1, K) \\ PEEK T, X$ \\ GOSUB 400 \\ GOTO 50\n"
     "160 FOR J = 1 TO 2 \\ R0 = S - A(1, K) * B(K, 3) \\ DIM A(J + 1, 5) \\ A(1, 2) = J + 2 \\ NEXT J \\ R0 = R0 + A(1, K) * B(K, 3) \\ PEEK T, X$ \\ GOSUB 400 \\ GOTO 50\n"
     "170 R0 = S - A(1, K) * B(K, 3) + 1 \\ R0 = S + A(K, 5) * (B(K, 3)) \\ PEEK T, X$ \\ GOSUB 400 \\ GOTO 50\n"
     "180 P1 = 2 + 3 * 4 \\ P2 = (K) - (K * 3) \\ P3 = K * 1E-40 + 1 \\ P4 = K * 2 - 1E-40 \\ PEEK T, X$ \\ GOSUB 400 \\ GOTO 50\n"
     "190 A(2, 2) = 1.5 \\ SEGMENT A \\ POKE [A(1, 2)] - 7, 31 \\ POKE [A(2, 2)], 0 \\ SEGMENT \\ P5 = K + A(1, 2) * 3 \\ P6 = A(2, 2) * K - 1 \\ PEEK T, X$ \\ GOSUB 400 \\ GOTO 50\n"
     "200 P7 = A(2, 2) + A(1, 2) * 0 \\ P8 = A(1, 2) * A(2, 2) - A(2, 2) \\ PEEK T, X$ \\ GOSUB 400 \\ GOTO 50\n"
     "210 FOR K = 1 TO 3 \\ S = S + A(1, K) * B(K, 3) \\ NEXT K \\ S = S + 7 * FNF(S) \\ PEEK T, X$ \\ GOSUB 400 \\ GOTO 50\n"
     "220 PRINT S, R0, R1, R2, R3, R4, R5, R6, R7, R8, R9, Q1, Q2, Q3 \\ PRINT P1, P2, P3, P4, P5, P6, P7, P8 \\ END\n"
     "300 PEEK T, X$ \\ PRINT L, C, \\ GOSUB 400 \\ GOTO 50\n"
     "400 PRINT N, \\ FOR I = 1 TO 24 \\ PRINT ASC(X$(I:1)), \\ NEXT I \\ PRINT \\ RETURN\n",
     " 1 80 0 0 0 0 0 0 193 96 0 0 0 0 0 0 193 64 0 0 0 0 0 0 193\r\n"
     " 2 16 0 0 0 0 0 0 193 80 0 0 0 0 0 0 193 2 0 0 16 0 0 0 0\r\n"
     " 80 14 3 16 0 0 0 0 0 0 193 144 0 0 0 0 0 0 127 144 0 0 0 0 0 0 127\r\n"
     " 90 14 4 144 0 0 0 0 0 0 127 144 0 0 0 0 0 0 127 16 0 0 0 0 0 0 65\r\n"
     " 100 14 5 144 0 0 0 0 0 0 127 144 0 0 0 0 0 0 127 2 0 0 16 0 0 0 0\r\n"
     " 110 14 6 144 0 0 0 0 0 0 127 32 0 0 0 0 0 0 65 2 0 0 16 0 0 0 0\r\n"
     " 120 3 7 16 0 0 0 0 0 0 193 21 0 0 0 0 0 0 65 64 0 0 0 0 0 0 65\r\n"
     " 130 3 8 64 0 0 0 0 0 0 65 32 0 0 0 0 0 0 65 2 0 0 16 0 0 0 0\r\n"
     " 9 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 64 0 0 0 0 0 0 193\r\n"
     " 10 80 0 0 0 0 0 0 65 96 0 0 0 0 0 0 65 21 0 0 0 0 0 0 65\r\n"
     " 11 80 0 0 0 0 0 0 65 22 0 0 0 0 0 0 194 64 0 0 0 0 0 0 193\r\n"
     " 12 144 0 0 0 0 0 0 65 0 0 0 0 0 0 0 0 64 0 0 0 0 0 0 193\r\n"
     " 13 64 0 0 0 0 0 0 65 16 0 0 0 0 0 0 25 48 0 0 0 0 0 0 65\r\n"
     " 14 16 0 0 0 0 0 0 193 16 0 0 0 0 0 0 65 48 0 0 0 0 0 0 65\r\n"
     " 15 0 0 0 0 0 0 0 0 21 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n"
     " 16 33 0 0 0 0 0 0 66 25 96 0 0 0 0 0 66 40 0 0 0 0 0 0 65\r\n"
     " 21 9 0 0 0 0 0 0 -1 0 5 0 0 0\r\n"
     " 14 -4 1 4 7.7 -1 0 0\r\n"},
    // Expressions of scalars, literals and operators applied left to right
    // take a cached form; the others, and those near the limits, the climb.
    {"left-to-right chains, mixed precedence and comparisons",
     "10 K = 7 \\ L = 2 \\ FOR I = 1 TO 3\n"
     "20 A = K / L * 3 + 4 - 5 \\ B = K + L * 3 - 1 \\ C = K - L < 6 \\ D = K MOD L + 0.5\n"
     "30 IF K * L - 14 THEN PRINT \"no\" ELSE PRINT A, B, C, D\n"
     "40 E = K ^ L - 49 OR 0 \\ NEXT I \\ PRINT E, 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8\n",
     " 9.5 12 1 1.5\r\n 9.5 12 1 1.5\r\n 9.5 12 1 1.5\r\n 0 36\r\n"},
    {"array elements in chains: literal and scalar subscripts, a default array, DIM again",
     "10 DIM F(20) \\ FOR I = 1 TO 20 \\ F(I) = I * I \\ NEXT I\n"
     "20 FOR I = 1 TO 4 \\ S = S + F(I) * 2 - F(3) + G(I) \\ IF F(I) = 9 THEN PRINT \"nine\"\n"
     "30 NEXT I \\ PRINT S, G(2), F(20) + F(19)\n"
     "40 DIM F(2) \\ F(1) = 5 \\ PRINT F(1) + F(2) + 1\n",
     "nine\r\n 24 0 761\r\n 6\r\n"},
    {"array elements in chains: subscript errors and a second dimension, trapped",
     "10 DIM F(5), H(2, 2) \\ A = 1 \\ I = 9 \\ TRAP 100, L, C\n"
     "20 X = A + F(I) + 1\n"
     "100 PRINT L, C \\ TRAP 200, L, C \\ Y = F(1) + H(1) + N\n"
     "200 PRINT L, C \\ TRAP 300, L, C \\ Z = 2 * F(7) + 1\n"
     "300 PRINT L, C, X, Y, Z, N\n",
     " 20 3\r\n 100 10\r\n 200 3 0 0 0 0\r\n"},
    {"one-argument functions in chains, alone, and failing",
     "10 K = 2.5 \\ FOR I = 1 TO 3 \\ A = INT(K) + ABS(-3) * 2 \\ B = SQR(K) \\ C = 1 + SGN(K) \\ NEXT I\n"
     "20 PRINT A, B, C, INT(7.5) - FRAC(K)\n"
     "30 TRAP 100, L, C \\ X = 1 + LN(0) + N\n"
     "100 PRINT L, C, X, N \\ TRAP 200, L, C \\ Y = SQR(-1)\n"
     "200 PRINT L, C, Y\n",
     " 8 1.5811388300842 2 6.5\r\n 30 3 0 0\r\n 100 3 0\r\n"},
    {"errors in the middle of a chain, trapped, with their lines",
     "10 TRAP 100, L, C\n"
     "20 A = 5 \\ X = A * 2 / 0 + A\n"
     "100 PRINT L, C, X \\ TRAP 200, L, C \\ Y = 9E62 * A * A + 1\n"
     "200 PRINT L, C, Y \\ TRAP 300, L, C \\ Z = A + N + 1 / 0 + M\n"
     "300 PRINT L, C, Z, N, M\n",
     " 20 9 0\r\n 100 14 0\r\n 200 9 0 0 0\r\n"},
    // Forms with parentheses and operators waiting on tighter ones, elements
    // of several subscripts: each value in the slot the climb pushes it to.
    {"parentheses, operators waiting on tighter ones, elements of two and three subscripts",
     "10 DIM A(3, 3), B(3, 3), Q(2, 2, 2) \\ FOR I = 1 TO 3 \\ FOR J = 1 TO 3\n"
     "20 A(I, J) = (I + 2 * J) MOD 7 - 2 \\ B(I, J) = I * J MOD 5 + 1 \\ NEXT J \\ NEXT I\n"
     "30 FOR I = 1 TO 3 \\ FOR J = 1 TO 3 \\ T = 0 \\ FOR K = 1 TO 3\n"
     "40 T = T + A(I, K) * B(K, J) \\ NEXT K \\ S = S + T * (J - (I - 1)) \\ NEXT J \\ NEXT I\n"
     "50 Q(1, 2, 1) = 4 \\ X = 2 ^ (1 + 1) * 3 - (7 - (2 + Q(1, 2, 1))) / 2 + A(3, 1) * -1\n"
     "60 Y = (S > 10 AND X < 100) + ((S + 1) * (X - 1) < 0) * 10 \\ Z$ = CHR$(65 + (S MOD 26))\n"
     "70 PRINT S, X, Y, Z$, (A(1, 2) + B(2, 1)) * 2\n",
     " 85 8.5 1H 12\r\n"},
    {"in parentheses and two-subscript elements: errors trapped, a re-dimensioned array",
     "10 DIM H(2, 3) \\ A = 1 \\ I = 2 \\ J = 4 \\ TRAP 100, L, C\n"
     "20 X = A * (H(I, J) + 1)\n"
     "100 PRINT L, C \\ TRAP 200, L, C \\ Y = 2 + (A + H(9, 1)) * 3\n"
     "200 PRINT L, C \\ TRAP 300, L, C \\ Z = (A + 1) * (A / (A - 1)) + N\n"
     "300 PRINT L, C \\ TRAP 400, L, C \\ W = A + H(1) * 2\n"
     "400 PRINT L, C \\ TRAP 500, L, C \\ V = A + H(1, 1, 1) * 2\n"
     "500 PRINT L, C \\ H(2, 3) = 5 \\ U = (A + H(2, 3)) * 2 \\ DIM H(3, 4) \\ H(3, 4) = 7\n"
     "510 U = U + (A + H(2, 3) + H(3, 4)) * 2 \\ PRINT U, X, Y, Z, W, V, N\n",
     " 20 3\r\n 100 3\r\n 200 9\r\n 300 10\r\n 400 10\r\n 28 0 0 0 0 0 0\r\n"},
    {"user function calls inside parenthesised forms, and parentheses deep enough for the climb",
     "10 DEF FNF(X) = (X + A) * 2\n"
     "20 DIM M(2, 2) \\ A = 1 \\ FOR I = 1 TO 2 \\ M(I, I) = I\n"
     "30 S = S + (FNF(I) + M(I, I)) * (A + 1) \\ NEXT I\n"
     "40 T = ((((((((((((A + 1) * 2)))))))))) + 1) \\ PRINT S, T\n"
     "50 U = ((((((((((((((((((((((((((((((A + 1))))))))))))))))))))))))))))))\n",
     " 26 5\r\nExprn-Depth\a Error in Line 50 \r\n"},
    // User functions: a call stands in the middle of an expression whose
    // other operands take the quick paths; its body runs cached forms,
    // changes variables the caller read before the call and reads after it,
    // creates a fifth entry in their chain and moves it to the front.
    {"calls between operands, bodies changing the caller's variables and chains",
     "10 DEF FNF(X) = X * 2 + A\n"
     "20 DEF FNG(X)\n"
     "30 A = A + X \\ A1 = A1 + 1 \\ A4 = A + A1\n"
     "40 RETURN A * 2 - A1\n"
     "50 FN END\n"
     "60 A = 1 \\ A1 = 2 \\ A2 = 3 \\ A3 = 4\n"
     "70 FOR I = 1 TO 6\n"
     "80 S = S + A * 2 + FNF(I) + A1 - A2 * A3\n"
     "90 T = T + A - FNG(I) + A + A1 * A2 + A4\n"
     "100 NEXT I\n"
     "110 PRINT S, T, A, A1, A4\n",
     " 120 206 22 8 30\r\n"},
    // The same cached forms and ranges at every level of a recursion, and a
    // range the caller reads again after a body moved its start.
    {"recursion through cached forms, elements and ranges",
     "10 DEF FNP(N)\n"
     "20 IF N < 2 THEN RETURN N + K\n"
     "30 K = K + 1 \\ B(N) = B(N) + N\n"
     "40 RETURN FNP(N - 1) + B(N) * 2 - K\n"
     "50 FN END\n"
     "60 DEF FNC$(X)\n"
     "70 J = J + 1 \\ RETURN A$(J:1)\n"
     "80 FN END\n"
     "90 DIM B(6), D$(40) \\ D$ = \"\" \\ A$ = \"ABCDEFGH\" \\ J = 1 \\ L = 2\n"
     "100 FOR I = 1 TO 4 \\ S = S + FNP(I) + K \\ NEXT I\n"
     "110 FOR I = 1 TO 3 \\ D$ = D$ + A$(J:L) + FNC$(I) + A$(J:L) \\ NEXT I\n"
     "120 PRINT S, K, B(3), D$, J\n",
     " 49 6 6ABBBCBCCCDCDDDE 4\r\n"},
    // More loops entered in turn than the loop-end cache has entries: the
    // table behind it answers for the ones it let go, and a loop left by
    // EXIT, a WHILE and a range that never runs find their ends the same.
    {"six loops in turn, EXIT, WHILE and a range that never runs",
     "10 FOR R = 1 TO 3\n"
     "20 FOR A = 1 TO 2 \\ S = S + A \\ NEXT A\n"
     "30 FOR B = 1 TO 2 \\ S = S + B \\ NEXT B\n"
     "40 FOR C = 1 TO 2 \\ S = S + C \\ NEXT C\n"
     "50 FOR D = 1 TO 2 \\ S = S + D \\ NEXT D\n"
     "60 W = 0 \\ WHILE W < 2 \\ W = W + 1 \\ S = S + W \\ NEXT\n"
     "70 FOR E = 1 TO 9 \\ IF E = 3 THEN EXIT\n"
     "80 S = S + E \\ NEXT E\n"
     "90 FOR F = 5 TO 1 \\ S = S + 100 \\ NEXT F\n"
     "100 NEXT R\n"
     "110 PRINT S, E, F\n",
     " 54 3 5\r\n"},
    // FOR statements set up again and again from what the first set-up found
    // after each range: ranges after the first, a range that never runs, a FOR
    // ending a THEN clause before its ELSE, a GOSUB frame inside the loop.
    {"FOR set-ups of every shape, repeated",
     "10 FOR R = 1 TO 3\n"
     "20 FOR I = 1 TO 2, 7, 9 TO 8 \\ S = S + I \\ GOSUB 200 \\ NEXT I\n"
     "30 FOR J = 5 TO 1 \\ S = S + 100 \\ NEXT J \\ S = S + J\n"
     "40 IF R > 1 THEN FOR K = 1 TO 2 ELSE S = S + 1000\n"
     "50 IF R > 1 THEN S = S + K \\ NEXT K\n"
     "60 GOSUB 300\n"
     "70 NEXT R\n"
     "80 PRINT S, I, J, K \\ END\n"
     "200 RETURN\n"
     "300 FOR M = 1 TO R \\ S = S + M * 10000 \\ NEXT M \\ RETURN\n",
     " 91051 9 5 3\r\n"},
    // NEXT's quick increment of a counter it wrote last: digits of nine,
    // a longer exponent, the last digit of fourteen carried out, two loops'
    // counters in turn, a counter written in the body, a negative one, one
    // POKEd to a malformed number, one swapped with another variable.
    {"loop counters across nines and exponents, written, POKEd and swapped under NEXT",
     "10 FOR I = 7 TO 12 \\ S = S + I \\ NEXT I\n"
     "20 FOR I = 97 TO 103 \\ S = S + I \\ NEXT I\n"
     "30 FOR I = 1 TO 3 \\ FOR J = 1 TO 3 \\ S = S + I * J \\ NEXT J \\ NEXT I\n"
     "40 FOR I = 1 TO 9 \\ IF I = 4 THEN I = 6.5\n"
     "50 S = S + I \\ NEXT I\n"
     "60 FOR I = -3 TO 2 \\ S = S + I \\ NEXT I\n"
     "70 FOR I = 99999999999997 TO 99999999999999 \\ T = T + 1 \\ NEXT I \\ PRINT I\n"
     "80 SEGMENT V \\ FOR K = 1 TO 6 \\ IF K = 3 THEN GOSUB 500\n"
     "90 S = S + K \\ Q = Q * 10 + K \\ NEXT K\n"
     "100 FOR K = 1 TO 4 \\ IF K = 2 THEN SWAP I, K\n"
     "110 S = S + K \\ NEXT K\n"
     "120 PRINT S, T, I, J, K, Q \\ END\n"
     "500 POKE [K] - 7, 58 \\ RETURN\n",
     " 1E+14\r\n 1.0000000000084E+14 3 2 4 1E+14 12444.9\r\n"},
    // Sums of a scalar and a literal taken from the sum memo: a counter the
    // statement creates, units digits through nine and the exponent's growth,
    // the fourteenth digit carried out, fractions, a negative counter through
    // zero, a sum below one, the memo's bytes in another variable, literals
    // of other shapes, two counters in turn, the counter POKEd to a stray
    // nibble and to a zero exponent byte, an overflow trapped.
    {"sums of a scalar and a small literal through nines, POKEd and overflowing",
     "10 K = K + 1 \\ FOR I = 1 TO 25 \\ K = K + 1 \\ NEXT I \\ A = 95 \\ FOR I = 1 TO 8 \\ A = A + 3 \\ NEXT I\n"
     "20 B = 99999999999990 \\ FOR I = 1 TO 12 \\ B = B + 1 \\ NEXT I \\ PRINT K, A, B\n"
     "30 C = 2.5 \\ D = -3 \\ E = 0.25 \\ FOR I = 1 TO 9 \\ C = C + 1 \\ D = D + 1 \\ E = E + 9 \\ NEXT I \\ PRINT C, D, E\n"
     "40 F = 7 \\ G = F + 1 \\ H = G + 1 \\ F = H + 2 \\ X = 8 + 1 \\ Y = Y + 1.0 \\ Z = Z + 10 \\ Z = Z + 0 + 1\n"
     "50 FOR I = 1 TO 3 \\ X = X + 1 \\ Y = Y + 1.0 \\ Z = Z + 1 \\ NEXT I \\ PRINT F, G, H, X, Y, Z\n"
     "60 SEGMENT V \\ P = 3 \\ FOR I = 1 TO 4 \\ P = P + 1 \\ IF I = 2 THEN POKE [P] - 7, 58\n"
     "70 Q = P \\ NEXT I \\ PRINT P, Q \\ P = 5 \\ FOR I = 1 TO 3 \\ P = P + 2 \\ IF I = 1 THEN POKE [P], 0\n"
     "80 Q = P \\ NEXT I \\ PRINT P, Q \\ SEGMENT \\ TRAP 100, L, C \\ W = 9E62 \\ W = W + 1 \\ W = W + 1 \\ W = W + 9E62\n"
     "90 PRINT W \\ END\n"
     "100 PRINT L, C, W \\ W = 1 \\ FOR I = 1 TO 3 \\ W = W + 5 \\ NEXT I \\ PRINT W\n",
     " 26 119 1E+14\r\n 11.5 6 81.25\r\n 11 8 9 12 4 14\r\n 5.9 5.9\r\n 4 4\r\n 80 14 9E+62\r\n 16\r\n"},
    // FORs of two literals set up at once from what their first set-up read:
    // a counter the first one creates, ranges after a literal first one, a
    // range never entered, one inside a function recursing until the run-time
    // stack has no room for its frame.
    {"FORs of two literals, repeated, the last too deep for the stack",
     "10 DEF FNR(N)\n"
     "20 IF N = 0 THEN RETURN 0\n"
     "30 FOR Z = 1 TO 2 \\ S = S + Z \\ NEXT Z\n"
     "40 RETURN FNR(N - 1) + 1\n"
     "50 FN END\n"
     "60 FOR R = 1 TO 3\n"
     "70 FOR I = 1 TO 3, 8 TO 9 \\ S = S + I \\ NEXT I\n"
     "80 FOR J = 5 TO 4 \\ S = S + 100 \\ NEXT J\n"
     "90 T = T + FNR(R * 10)\n"
     "100 NEXT R\n"
     "110 PRINT S, T, I, J, Z \\ D = 20\n"
     "120 D = D + 20 \\ T = FNR(D) \\ GOTO 120\n",
     " 249 60 10 5 3\r\nMemory Full\a Error in Line 30 \r\n"},
    // The IF state a FOR's frame keeps, set up at once in a THEN clause and
    // given back by EXIT.
    {"a FOR of two literals in a THEN clause, left by EXIT",
     "60 FOR R = 1 TO 3\n"
     "70 IF R > 1 THEN FOR E = 1 TO 3 \\ U = U + E \\ IF E = 2 THEN EXIT ELSE U = U + 1000\n"
     "75 U = U + 100 \\ NEXT E\n"
     "80 U = U + 10000 \\ NEXT R\n"
     "90 PRINT U, E\n",
     " 23306 2\r\n"},
    // Scalars compared with literals, answered inline: every comparison on
    // negative, zero, equal and fractional values, THEN a line and THEN a
    // statement with an ELSE, a scalar not made yet, conditions inside a
    // function recursing until the depth budget runs out.
    {"scalars against literals by every comparison, created by the condition, too deep",
     "10 DEF FNR(N)\n"
     "20 IF N < 1 THEN RETURN 0\n"
     "30 RETURN FNR(N - 1) + 1\n"
     "40 FN END\n"
     "50 FOR I = -2 TO 2 STEP 0.5\n"
     "60 IF I < 0 THEN S = S + 1 ELSE S = S + 2\n"
     "70 IF I = 0 THEN 200\n"
     "80 IF I >= 1 THEN S = S + 100\n"
     "90 IF I <> 1.5 THEN S = S + 1000\n"
     "100 IF I <= -1 THEN S = S + 10000\n"
     "110 IF I > 1.5 THEN 210\n"
     "120 IF Q > -1 THEN Q = Q - 1 ELSE S = S + 0.5\n"
     "130 NEXT I \\ PRINT S, Q, FNR(5) \\ D = 10\n"
     "140 D = D * 2 \\ T = FNR(D) \\ GOTO 140\n"
     "200 S = S + 10 \\ GOTO 80\n"
     "210 S = S + 100000 \\ GOTO 120\n",
     " 138328 -1 5\r\nMemory Full\a Error in Line 30 \r\n"},
    // Elements answered from their decoded subscripts, and every way they
    // hand over to the text's reading.
    {"elements of subscripts that are not small whole numbers, or not looked up before, as targets and operands",
     "10 DIM F(20), H(3, 4) \\ FOR I = 0 TO 20 \\ F(I) = I \\ NEXT I\n"
     "20 X = 2.5 \\ Y = 0.5 \\ Z = 19.99 \\ S = F(X) + F(Y) * 10 + F(Z) + F(1E1) + F(.7)\n"
     "30 H(X, Y) = 7 \\ H(0, 0) = F(0) + 1 \\ T = H(2, 0) + H(Z / 10, 4) \\ H(3, 4) = T\n"
     "40 FOR I = 1 TO 3 \\ S = S + F(N1 + I) + H(I, N2) \\ F(N3) = F(N3) + H(N4, 0) \\ NEXT I\n"
     "50 PRINT S, T, H(3, 4), N1, N2, F(0)\n",
     " 44 7 7 0 0 3\r\n"},
    {"subscripts negative, past 16 bits and out of bounds, in targets and operands, trapped at their lines",
     "10 DIM F(5), H(2, 2) \\ A = -1 \\ B = 70000 \\ C = 3 \\ TRAP 100, L, E\n"
     "20 F(A) = 1\n"
     "100 PRINT L, E \\ TRAP 200, L, E \\ F(2) = H(C, 1)\n"
     "200 PRINT L, E \\ TRAP 300, L, E \\ H(1, B) = 2\n"
     "300 PRINT L, E \\ TRAP 400, L, E \\ F(1, 1) = 3\n"
     "400 PRINT L, E \\ TRAP 450, L, E \\ H(2) = 1\n"
     "450 PRINT L, E \\ TRAP 460, L, E \\ X = F(1) + C + F(6)\n"
     "460 PRINT L, E \\ TRAP 500, L, E \\ X = H(1, 1) + C + H(1, C)\n"
     "500 PRINT L, E \\ TRAP 600, L, E \\ X = F(2) + (F(C) = 0) * 2 + H(0.5, 1E5)\n"
     "600 PRINT L, E, F(2), F(1) \\ H(2, 2) = C \\ F(C) = H(2, 2) * 2 \\ PRINT F(3), H(2, 2)\n",
     " 20 3\r\n 100 3\r\n 200 3\r\n 300 10\r\n 400 10\r\n 450 3\r\n 460 3\r\n 500 3 0 0\r\n 6 3\r\n"},
    {"the same elements read from arrays of one, two and three dimensions in turn",
     "10 N = N + 1 \\ IF N > 4 THEN 90\n"
     "20 ON N GOSUB 100, 200, 300, 400 \\ TRAP 40, L, E\n"
     "30 S = S + F(2) * 10\n"
     "40 TRAP 60, L, E \\ IF L THEN PRINT N, L, E \\ L = 0\n"
     "50 T = T + F(1, 2)\n"
     "60 IF L THEN PRINT N, L, E \\ L = 0\n"
     "70 GOTO 10\n"
     "90 PRINT S, T \\ END\n"
     "100 DIM F(5) \\ F(2) = 3 \\ RETURN\n"
     "200 DIM F(2, 3) \\ F(1, 2) = 4 \\ RETURN\n"
     "300 DIM F(3, 3, 3) \\ RETURN\n"
     "400 DIM F(2) \\ F(2) = 5 \\ RETURN\n",
     " 1 50 10\r\n 2 30 10\r\n 3 30 10\r\n 3 50 10\r\n 4 50 10\r\n 80 4\r\n"},
    {"elements beside a string comparison and in deep parentheses (the climb's operand), literal subscripts as "
     "targets, the last one's bytes left above the stack",
     "10 DIM F(9), G(3, 3) \\ A$ = \"B\" \\ FOR I = 1 TO 9 \\ F(I) = I * 3 \\ NEXT I \\ G(2, 3) = 8\n"
     "20 FOR I = 1 TO 3 \\ X = X + F(2) + (A$ = \"B\") + F(I) \\ Y = ((((((F(I + 1)))))) * G(2, 3)) \\ NEXT I\n"
     "30 F(7) = F(8) \\ G(1, 1) = F(9) \\ Z = F(7) \\ PRINT X, Y, Z, G(1, 1), F(3) + G(2, 3)\n"
     "40 F(2) = X\n",
     " 39 96 24 27 17\r\n"},
    {"two-subscript elements whose scalar subscripts change between fractions, whole numbers and a negative",
     "10 DIM H(4, 4) \\ FOR I = 0 TO 4 \\ FOR J = 0 TO 4 \\ H(I, J) = I * 10 + J \\ NEXT J \\ NEXT I\n"
     "20 J1 = 4.5 \\ FOR K = 1 TO 6 \\ S = S + H(I1, J1) * 100 + H(J1, I1) \\ I1 = (I1 + 1.5) MOD 5 \\ J1 = 4.5 - I1 \\ NEXT K\n"
     "30 TRAP 50, L, E \\ FOR K = 1 TO 3 \\ I1 = 2 - K \\ S = S + H(I1, 1) + H(1, I1) \\ NEXT K\n"
     "50 PRINT S, L, E, I1\n",
     " 12474 30 3 -1\r\n"},
    // Subscripts of a scalar and a literal added or subtracted, in either
    // order, and every way they hand over to the text's reading.
    {"elements of sums and differences: every order, fractions, negatives, past 16 bits, out of bounds, trapped",
     "10 DIM F(9), H(4, 4) \\ FOR I = 0 TO 9 \\ F(I) = I * 3 \\ NEXT I\n"
     "20 FOR I = 0 TO 4 \\ FOR J = 0 TO 4 \\ H(I, J) = I * 10 + J \\ NEXT J \\ NEXT I\n"
     "30 FOR K = 1 TO 8 \\ S = S + F(K + 1) + F(K - 1) * 2 + F(1 + K) + F(9 - K) \\ NEXT K\n"
     "40 FOR I = 1 TO 3 \\ FOR J = 1 TO 3 \\ T = T + H(I - 1, J + 1) * H(I + 1, J - 1) + H(1 + I, 3 - J)\n"
     "45 H(I + 1, J + 1) = H(I - 1, 1) + 1 \\ NEXT J \\ NEXT I\n"
     "50 X = 2.5 \\ Y = 0.25 \\ U = F(X + 1) + F(X - 0.5) + F(Y + .8) + F(1.5 + X) + H(X - 2, Y + 3.9)\n"
     "60 TRAP 100, L, E \\ A = 0 \\ U = U + F(A - 1)\n"
     "100 PRINT L, E \\ TRAP 200, L, E \\ B = 65535 \\ U = U + F(B + 1)\n"
     "200 PRINT L, E \\ TRAP 300, L, E \\ F(A + 10) = 1\n"
     "300 PRINT L, E \\ TRAP 350, L, E \\ U = U + H(1, A - 0.5)\n"
     "350 PRINT L, E \\ TRAP 400, L, E \\ U = U + H(1, 1) + H(5 - A, 1)\n"
     "400 PRINT L, E \\ TRAP 500, L, E \\ U = U + F(N1 + 1) + F(2 - N2) + H(N3 - 0, 1 + N4) + F(N5 - 1)\n"
     "500 PRINT L, E \\ TRAP 600, L, E \\ C = 9E99 \\ U = U + F(C + 9E99)\n"
     "600 PRINT L, E, S, T, U, N1, N2, N3, N4\n",
     " 60 3\r\n 100 3\r\n 200 3\r\n 300 3\r\n 350 3\r\n 400 3\r\n 500 10 540 1527 34 0 0 0 0\r\n"},
    {"the same sums read from arrays of one, two and three dimensions in turn, and from a created one",
     "10 N = N + 1 \\ IF N > 4 THEN 90\n"
     "20 ON N GOSUB 100, 200, 300, 400 \\ TRAP 40, L, E \\ K = 1\n"
     "30 S = S + F(K + 1) * 10 + G(K - 1)\n"
     "40 TRAP 60, L, E \\ IF L THEN PRINT N, L, E \\ L = 0\n"
     "50 T = T + F(K, 1 + K) \\ F(K - 1, K + 1) = T\n"
     "60 IF L THEN PRINT N, L, E \\ L = 0\n"
     "70 GOTO 10\n"
     "90 PRINT S, T, G(0) \\ END\n"
     "100 DIM F(5) \\ F(2) = 3 \\ RETURN\n"
     "200 DIM F(2, 3) \\ F(1, 2) = 4 \\ RETURN\n"
     "300 DIM F(3, 3, 3) \\ RETURN\n"
     "400 DIM F(2) \\ F(2) = 5 \\ RETURN\n",
     " 1 50 10\r\n 2 30 10\r\n 3 30 10\r\n 3 50 10\r\n 4 50 10\r\n 80 4 0\r\n"},
    {"a sum's scalar written over by POKE between two reads, and changed by a user function between two elements",
     "10 DIM F(9), H(4, 4) \\ F(4) = 4 \\ F(1) = 1 \\ F(5) = 5 \\ H(4, 1) = 41 \\ H(1, 1) = 11 \\ GOTO 50\n"
     "20 DEF FNA(X)\n"
     "30 K = K + 1 \\ RETURN X\n"
     "40 FN END\n"
     "50 K = 3 \\ FOR N = 1 TO 2 \\ S = S * 1000 + F(K + 1) * 100 + H(K + 1, 1)\n"
     "60 SEGMENT V \\ POKE [K], 64 \\ SEGMENT \\ NEXT N\n"
     "70 K = 3 \\ FOR N = 1 TO 2 \\ T = T * 100 + F(K + 1) + FNA(10) + F(K + 1) \\ NEXT N\n"
     "80 PRINT S, T, K\n",
     " 441111 1915 5\r\n"},
    // The stack bytes the last statement's form leaves, nothing after it.
    {"the stack as a lone function leaves it", "10 K = 2 \\ FOR I = 1 TO 2 \\ Y = SIN(K) \\ NEXT I\n", ""},
    {"the stack as a lone literal leaves it", "10 K = 2 \\ FOR I = 1 TO 2 \\ Y = 7 \\ NEXT I\n", ""},
    {"the stack as a quotient leaves it", "10 K = 2 \\ FOR I = 1 TO 2 \\ Y = K / 3 \\ NEXT I\n", ""},
    // Sums' elements: the slots written over just before, so that each
    // element's own bytes must be left.
    {"the stack as a sum's element leaves it",
     "10 DIM F(5) \\ K = 2 \\ FOR I = 1 TO 3 \\ Z = (I + 5) * (I + 6) \\ Y = F(K - 1) \\ NEXT I\n", ""},
    {"the stack as a sum's element target leaves it",
     "10 DIM F(5) \\ K = 2.5 \\ FOR I = 1 TO 3 \\ Z = (I + 5) * (I + 6) \\ F(K + 1) = I \\ NEXT I\n", ""},
    {"the stack as a literal-first sum leaves it",
     "10 DIM F(5) \\ FOR I = 1 TO 3 \\ Z = (I + 5) * (I + 6) \\ Y = F(3 - I) \\ NEXT I\n", ""},
    {"the stack as a sum then a literal leaves it",
     "10 DIM G(3, 3) \\ FOR I = 1 TO 2 \\ Z = (I + 5) * (I + 6) \\ Y = G(I + 1, 2) \\ NEXT I\n", ""},
    {"the stack as a literal then a sum leaves it",
     "10 DIM G(3, 3) \\ FOR I = 1 TO 3 \\ Z = (I + 5) * (I + 6) \\ Y = 1 + G(2, I - 1) \\ NEXT I\n", ""},
    {"the stack as two sums leave it, a literal-first one before",
     "10 DIM G(3, 3) \\ FOR I = 1 TO 2 \\ Z = (I + 5) * (I + 6) \\ Y = G(3 - I, I + 1) \\ NEXT I\n", ""},
    {"the stack as a sum then a scalar leaves it",
     "10 DIM G(3, 3) \\ K = 3 \\ FOR I = 1 TO 2 \\ Z = (I + 5) * (I + 6) \\ G(I - 1, K) = G(K, 1 + I) \\ NEXT I\n",
     ""},
    // A string grown from itself by CHR$ of a cached form, a body changing it
    // and creating a variable between the push and the store, an error
    // trapped in the middle.
    {"a string grown from itself, changed and trapped in the middle",
     "10 DEF FNA(X)\n"
     "20 S$ = \"Q\" \\ K9 = K9 + 1 \\ RETURN X + 65\n"
     "30 FN END\n"
     "40 DIM S$(12) \\ S$ = \"\" \\ TRAP 60\n"
     "50 FOR I = 1 TO 14 \\ S$ = S$ + CHR$(65 + (I MOD 3)) + CHR$(FNA(I MOD 2) + (20 / (I - 7))) \\ NEXT I\n"
     "60 FOR I = I + 1 TO 14 \\ S$ = S$ + CHR$(65 + (I MOD 3)) \\ NEXT I\n"
     "70 PRINT S$, K9\n",
     "QCABCABC 7\r\n"},
    // Format texts kept by their offset: two that also become the default in
    // turn (so the next PRINT starts from it), one that copies the default in
    // (never kept: the default changes under it), flags the shortcut of the
    // number formatter does not take, and a bad one trapped on every pass
    // (the line it ends early is continued by the next PRINT).
    {"format texts in a loop: a new default, the default copied in, a bad width trapped",
     "10 FOR I = 1 TO 3\n"
     "20 PRINT %8F2, I / 3, %D, I * 1000, %#6I, I * 2\n"
     "30 PRINT I / 4, %#CZ10F3, I / 4, %$+C12F1, -I * 1000, %D, I\n"
     "40 TRAP 60\n"
     "50 PRINT %E3, I, %40F2, I\n"
     "60 NEXT I\n",
     "     .33 1000     2\r\n"
     "     0      .25    -$1,000.0                              1\r\n"
     " 1.000E+00     .67                          2,000     4\r\n"
     "     1      .5     -$2,000.0                              2\r\n"
     " 2.000E+00    1.00                          3,000     6\r\n"
     "     1      .75    -$3,000.0                              3\r\n"
     " 3.000E+00\r\n"},
    // WRITE # takes an item headed by a number or a numeric variable through
    // the cached forms: raw bytes, a user function call inside, an error
    // inside, an element of an array re-dimensioned between the runs.
    {"WRITE # items through the cached forms",
     "10 CREATE \"R.DAT\" \\ OPEN #8, \"R.DAT\" \\ DIM B(3) \\ B(2) = 5 \\ A = 2\n"
     "20 DEF FNF(X) = X * A + 1\n"
     "30 FOR I = 1 TO 4 \\ WRITE #8, I + 0.25, A * I - B(2), &I + 64, I * 2 + FNF(I) \\ NEXT I\n"
     "40 TRAP 60, L, C\n"
     "50 WRITE #8, I * 3 / (I - I)\n"
     "60 DIM B(5) \\ B(5) = 7 \\ WRITE #8, B(5) * 2 + A, 3.5 \\ FILE POS(8) = 0\n"
     "70 S = 0 \\ FOR I = 1 TO 4 \\ READ #8, X, Y, &V, Z \\ S = S + X + Y + V + Z \\ NEXT I\n"
     "80 READ #8, X, Y \\ PRINT S, X, Y, L, C\n",
     " 321 16 3.5 50 9\r\n"},
    // PRINT takes an item headed by a number or a numeric variable through
    // the cached forms: a format between, a user function call inside, an
    // error inside, an element re-dimensioned, a string operand's "Type".
    {"PRINT items through the cached forms",
     "10 DIM B(3) \\ B(2) = 5 \\ A = 2\n"
     "20 DEF FNF(X) = X * A + 1\n"
     "30 FOR I = 1 TO 3 \\ PRINT I + 0.25, A * I - B(2), %8F2, I * 2 + FNF(I), 7 \\ NEXT I\n"
     "40 TRAP 60, L, C\n"
     "50 PRINT I * 3 / (I - I)\n"
     "60 DIM B(5) \\ B(5) = 7 \\ PRINT B(5) * 2 + A, 3.5, L, C\n"
     "70 TRAP 90, L, C\n"
     "80 PRINT A + \"X\"\n"
     "90 PRINT L, C\n",
     " 1.25 -3    5.00    7.00\r\n"
     " 2.25 -1    9.00    7.00\r\n"
     " 3.25 1   13.00    7.00\r\n"
     " 16 3.5 50 9\r\n"
     " 80 4\r\n"},
    // A call finds its definition through the lookup cache; RETURN takes
    // the function's frame at once when it is on top, and walks past a loop
    // of the body's otherwise.
    {"function names moving in their chain between calls, RETURN inside a loop of the body",
     "10 DEF FNF(X) = X + F1\n"
     "20 DEF FNG(X)\n"
     "30 F3 = F3 + 1 \\ FOR J = 1 TO 3 \\ IF J = 2 THEN RETURN X * 2 + F2 + J\n"
     "40 NEXT J\n"
     "50 FN END\n"
     "60 DEF FNH(X)\n"
     "70 RETURN X + FNF(X)\n"
     "80 FN END\n"
     "90 FOR I = 1 TO 5 \\ F1 = F1 + I \\ F2 = I \\ S = S + FNF(I) + FNG(I) + FNH(I) \\ F4 = F3 \\ F5 = F4 + F1 \\ NEXT I\n"
     "100 PRINT S, F3, F5\n",
     " 170 5 20\r\n"},
    // A string variable compared with a quoted literal is answered where both
    // lie; the bytes its pushes would leave above the stack are written, so
    // the last line leaves a long slice and a long literal there. Between
    // them: each comparison, empty operands, a literal that something after
    // it binds tighter (a concatenation, a range of it), a comparison inside
    // an AND and an OR, names made by the condition, strings of 255 bytes.
    {"string variables and slices compared with quoted literals: every comparison, lengths 0 to 255",
     "10 DIM A$(40), B$(255), C$(3)\n"
     "20 A$ = \"ABCDEFGHIJKLMNOPQRST\" \\ B$ = \"\" \\ FOR I = 1 TO 255 \\ B$ = B$ + CHR$(65 + I MOD 26) \\ NEXT I\n"
     "30 FOR I = 0 TO 21\n"
     "40 IF A$(1:I) = \"ABCDEFGHI\" THEN N = N + 1\n"
     "50 IF A$(1:I) < 'ABCDEFGHI' THEN N = N + 10\n"
     "60 IF A$(1:I) >= \"\" THEN N = N + 100\n"
     "70 IF A$(I + 1) <> \"TUV\" AND I < 20 THEN N = N + 1000\n"
     "80 IF A$(1:I) > \"ABC\" + \"D\" THEN N = N + 10000\n"
     "90 IF A$(1:I) <= \"ABCDEF\"(2:I) THEN N = N + 100000\n"
     "100 IF A$(:I) = \"ST\" OR A$(I + 1:) = \"T\" THEN M = M + I\n"
     "110 NEXT I\n"
     "120 IF C$ = \"\" THEN M = M + 100\n"
     "130 IF Q$ < \"A\" THEN M = M + 1000\n"
     "140 IF B$(1:60) = \"BCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHI\" THEN M = M + 10000\n"
     "150 IF B$ < \"BCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHC\" THEN M = M + 100000\n"
     "160 PRINT N, M, (Q$ = \"\"), LEN(B$)\n"
     "170 IF B$(3:150) = \"DEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQ\" THEN PRINT \"no\"\n",
     " 2392291 11021 0 255\r\n"},
    // The same comparisons with a user function in a bound that changes the
    // string compared, and errors raised inside them, trapped.
    {"string comparisons with a literal around a user function that changes the string, errors trapped",
     "10 DEF FNK(X)\n"
     "20 A$ = A$ + \"C\" \\ RETURN X\n"
     "30 FN END\n"
     "40 A$ = \"AB\"\n"
     "50 FOR I = 1 TO 6 \\ TRAP 90, L, C\n"
     "60 IF A$(FNK(I):1) = \"C\" THEN N = N + I\n"
     "70 IF A$(I - 3:2) = \"CC\" THEN N = N + 100\n"
     "80 GOTO 100\n"
     "90 E = E + L * C\n"
     "100 NEXT I \\ PRINT N, E, A$\n",
     " 118 630ABCCCCCC\r\n"},
};

// Each ends in an error inside a cached form, so that the stack bytes left
// are those of the moment it was raised: the left operand where it stood, the
// right one or a function's argument above it, each with the text pointer
// the error is reported at.
const Case kErrorCases[] = {
    {"a sum of a scalar and a literal overflowing after the memo's sums",
     "10 W = 9E62 \\ FOR I = 1 TO 2 \\ W = W + 1 \\ NEXT I\n20 W = W + 9E62\n",
     "Numeric Overflow\a Error in Line 20 \r\n"},
    {"an element out of bounds after two operations of a chain, its subscript a literal",
     "10 DIM A(5) \\ K = 3 \\ J = 4 \\ FOR I = 1 TO 2 \\ X = K + J + A(I) \\ NEXT I\n"
     "20 X = K + J + A(9)\n",
     "Out of Bounds\a Error in Line 20 \r\n"},
    {"a function of one number failing on the right, its argument a scalar",
     "10 K = 3 \\ Z = 0 \\ FOR I = 1 TO 3 \\ X = X + 2 + K * SIN(I) - ABS(-I) \\ NEXT I\n"
     "20 X = 2 + K * LN(Z)\n",
     "Out of Bounds\a Error in Line 20 \r\n"},
    {"a function of one number failing first, its argument a literal",
     "10 FOR I = 1 TO 2 \\ X = INT(2.5) + FRAC(I / 3) * 2 \\ NEXT I\n20 X = SQR(-4) + 1\n",
     "Out of Bounds\a Error in Line 20 \r\n"},
    {"a division failing on the right after two operations",
     "10 K = 7 \\ Z = 0 \\ X = K / 2 + 3 \\ X = K / 2 + 3 / Z\n",
     "Div/0\a Error in Line 10 \r\n"},
    {"an overflow in a chain",
     "10 K = 1E40 \\ X = K + 1 \\ X = 5 - K * K + 1\n",
     "Numeric Overflow\a Error in Line 10 \r\n"},
    {"variables made in the middle of chains and as a function's argument, then an error",
     "10 K = 2 \\ X = K + 4 + V1 * 2 - EXP(W1) \\ Y = K * 3 / ATN(Z1) + 1\n",
     "Div/0\a Error in Line 10 \r\n"},
    {"a condition failing on its right",
     "10 K = 5 \\ IF K * 2 < COS(K) THEN 10\n20 IF K * 2 < LN(-K) THEN 10\n",
     "Out of Bounds\a Error in Line 20 \r\n"},
    {"comparisons of two operands: every operator, an element first, a variable made on the right, an error",
     "10 DIM F(5) \\ F(2) = 3 \\ K = 2\n"
     "20 FOR I = 1 TO 5\n"
     "30 IF I < 3 THEN A = A + 1\n"
     "40 IF I > K THEN A = A + 10\n"
     "50 IF 3 = I THEN A = A + 100\n"
     "60 IF I <> 4 THEN A = A + 1000\n"
     "70 IF I <= K THEN A = A + 10000\n"
     "80 IF I >= 5 THEN A = A + 100000\n"
     "90 IF F(I) = 0 THEN B = B + 1\n"
     "100 IF F(I) > I THEN B = B + 10\n"
     "110 NEXT I\n"
     "120 IF F(1) < Q1 THEN B = B + 100\n"
     "130 IF K = Q2 THEN B = B + 1000\n"
     "140 PRINT A, B\n"
     "150 IF F(K * 4) < 1 THEN 150\n",
     " 124132 14\r\nOut of Bounds\a Error in Line 150 \r\n"},
    {"sums and differences of two operands: literals first, a variable made on the right, an overflow",
     "10 K = 2 \\ FOR I = 1 TO 3 \\ K = K + 1 \\ L = 10 - K \\ M = K - L \\ N = M + N1 \\ NEXT I\n"
     "20 PRINT K, L, M, N\n"
     "30 K = 9E40 * 1E22 \\ L = K - 1 \\ M = K + K\n",
     " 5 5 0 0\r\nNumeric Overflow\a Error in Line 30 \r\n"},
    {"products, quotients and powers of two operands, lone literals and functions, each failing once, trapped",
     "10 K = 3 \\ FOR I = 1 TO 4 \\ TRAP 100, L, C\n"
     "20 A = K * I \\ B = 12 / I \\ P = I ^ 2 \\ Q = K ^ I \\ R = 7 \\ S = SQR(I) \\ T = ABS(-2)\n"
     "30 ON I GOTO 40, 50, 60, 70\n"
     "40 X = K / Z1 \\ GOTO 110\n"
     "50 X = LN(Z2) \\ GOTO 110\n"
     "60 X = K * 1E40 * 1E30 \\ GOTO 110\n"
     "70 X = (-2) ^ 0.5 \\ GOTO 110\n"
     "100 E = E + C + L\n"
     "110 U = U + A + B + P + Q + R + S + T \\ NEXT I\n"
     "120 PRINT E, U\n",
     " 249 247.14626436994\r\n"},
    {"squares of short and long bases at their range's edges, beside LN and SIN kept between errors",
     "10 FOR I = 1 TO 3 \\ TRAP 100, L, C\n"
     "20 K = -I * 1.5 \\ A = K ^ 2 \\ B = (K * 1E30) ^ 2 \\ D = (K / 1E31) ^ 2 \\ F = 12345.5 ^ 2 + 9999 ^ 2\n"
     "30 S = S + A + B / 1E60 + D * 1E62 + F + LN(I) + SIN(I) + (I * 1E-33) ^ 2\n"
     "40 ON I GOTO 50, 60, 70\n"
     "50 X = LN(I - 1) \\ GOTO 110\n"
     "60 X = LN(-I) \\ GOTO 110\n"
     "70 X = (I * 1E32) ^ 2\n"
     "100 E = E + C + L\n"
     "110 NEXT I\n"
     "120 PRINT E, S, A, B, D, F\n",
     " 200 757174211.93365 20.25 2.025E+61 2.025E-61 252391371.25\r\n"},
    // Forms that are not chains carry whole values in binary: MOD of every
    // sign, sums and products at the edge of 13 digits, comparisons and
    // logic of MOD's results, a character code from one, a user function in
    // the parentheses; then MOD by zero inside them.
    {"whole numbers in parentheses: MOD of either sign, 13 and 14 digits, comparisons, a user function, MOD by zero",
     "10 DEF FNA(X) = X * 3 - 1\n"
     "20 K = 9999999 \\ L = 9999999999999 \\ M = -26 \\ DIM S$(80) \\ S$ = \"\"\n"
     "30 FOR I = -30 TO 30 STEP 7\n"
     "40 A = A + 65 + (I MOD 26) \\ B = B + (I MOD M) * 2 \\ S$ = S$ + CHR$(65 + (I MOD 26))\n"
     "50 C = C + (I * K) MOD 1009 + (L - I) MOD 97 + 1 - (L + I) MOD 10\n"
     "60 D = D + ((I MOD 3) = 0) + ((I MOD 2) <> 0 AND (I MOD 5) > 1) * 10 + 1 / (1 + (I MOD 4))\n"
     "70 E = E + (FNA(I) MOD 26) + 2 * (K * K) MOD 7 + (K * 1000000) MOD 9 + (2.5 + I) MOD 2\n"
     "80 NEXT I\n"
     "90 PRINT A, B, C, D, E, S$\n"
     "100 Z = 0 \\ X = 65 + (I MOD Z)\n",
     " 697 224 4913 27.499999999999 127.5WDKRYFMTA\r\nDiv/0\a Error in Line 100 \r\n"},
    {"trapped errors inside chains, then going on",
     "10 FOR I = -2 TO 3 \\ TRAP 100, L, C\n"
     "20 X = 5 + LN(I) * 2 \\ Y = SQR(I) + ABS(I) - INT(I / 2)\n"
     "30 GOTO 110\n"
     "100 E = E + C + L\n"
     "110 S = S + SIN(I) + COS(I) * ATN(I) + FRAC(I / 3) - FIX(-I / 3) + CEIL(I / 4) + TAN(I) + EXP(I)\n"
     "120 NEXT I \\ PRINT E, S \\ X = 1 + 2 / (I - 4)\n",
     " 69 36.458117097387\r\nDiv/0\a Error in Line 120 \r\n"},
    // MOD and comparisons inside left-to-right chains: negative and fractional
    // operands, 13 digits, a value written with another exponent, an exponent
    // byte POKEd to 0x80, MOD by zero in the middle of a chain trapped with the
    // stack read back, and one in a chain ending in a comparison, untrapped.
    {"MOD and comparisons in chains: signs, fractions, exponents, a malformed operand, MOD by zero",
     "10 DIM X$(16) \\ T = 5153 \\ A = -7 \\ B = 2.5 \\ C = 20E-1 \\ D = 9999999999999 \\ Z = 0\n"
     "20 FOR I = -3 TO 3 \\ S = I MOD 2 + S \\ U = A MOD 3 * 10 + U \\ V = B MOD 2 - I + V \\ W = I MOD B + W \\ E = I MOD 2 - 1 = 0 + E \\ NEXT I\n"
     "30 F = C MOD 2 = 0 \\ G = 2 * 1 = C \\ H = D MOD 7 + D \\ J = A MOD 3 <> 2 \\ M = D * 1 MOD 1E13 + 1 > D\n"
     "40 SEGMENT C \\ POKE [C], 128 \\ SEGMENT \\ K = C MOD 2 + 1 \\ L = C MOD 3 < 1 \\ PRINT S, U, V, W, E, F, G, H, J, M, K, L\n"
     "50 TRAP 60, L, E \\ X = A MOD 3 * 2 MOD Z + 1\n"
     "60 PEEK T, X$ \\ H = 0 \\ FOR I = 1 TO 16 \\ H = H * 3 + ASC(X$(I:1)) \\ NEXT I \\ PRINT L, E, H\n"
     "70 X = 4 MOD 3 * 1 MOD Z = 1\n",
     " 4 140 3.5 7.5 1 1 1 10000000000001 0 1 1 1\r\n 50 9 918756513\r\nDiv/0\a Error in Line 70 \r\n"},
    // "+" and a string variable read without the operator's dispatch, and
    // S$ = S$ + ... storing only what was appended: the target itself, its
    // slice, array elements, a replication binding tighter, names made on
    // the right, a user function that changes the target in the middle, and
    // an element out of bounds on the right.
    {"string variables appended: to themselves, slices, elements, a user function changing the target, an error",
     "10 DEF FNU$(X)\n"
     "20 S$ = \"changed\" \\ RETURN \"!\"\n"
     "30 FN END\n"
     "40 DIM S$(30), T$(5), A$(3, 4)\n"
     "50 T$ = \"XYZ\" \\ A$(1) = \"PQ\" \\ A$(2) = \"R\" \\ S$ = \"\"\n"
     "60 FOR I = 1 TO 4\n"
     "70 S$ = S$ + T$ \\ S$ = S$ + S$(I:1) \\ S$ = S$ + A$(I MOD 3) \\ S$ = S$ + T$ * 2 + \".\"\n"
     "80 U$ = T$ + S$(1:2) + T$ \\ W$ = S$ + T$(2:1) + S$(I:1)\n"
     "90 NEXT I\n"
     "100 PRINT S$, LEN(S$), U$, W$\n"
     "110 S$ = \"\" \\ S$ = S$ + S$ \\ S$ = S$ + Q$ \\ PRINT \"[\" + S$ + \"]\", LEN(S$)\n"
     "120 S$ = \"AB\" \\ S$ = S$ + T$ + FNU$(1) \\ PRINT S$\n"
     "130 S$ = \"AB\" \\ S$ = S$ + FNU$(1) + T$ \\ PRINT S$\n"
     "140 S$ = \"AB\" \\ S$ = S$ + A$(4) + T$\n",
     "XYZXPQXYZXYZ.XYZYRXYZXYZ.XYZZ  30XYZXYXYZXYZXPQXYZX\r\n[          ] 10\r\nABXYZ!\r\nAB!XYZ\r\n"
     "Out of Bounds\a Error in Line 140 \r\n"},
    {"substring bounds read from the range's entry: 0, negative, fractional, 255 and past, in comparisons and values",
     "10 DIM A$(255), B$(255) \\ A$ = \"ABCDEFGH\" \\ FOR I = 1 TO 247 \\ A$ = A$ + \"x\" \\ NEXT I\n"
     "20 DATA 0, -1, 1.5, 2.5, 2.4999, 255, 256, 300, 65535, 65536, -0.5, 7\n"
     "30 FOR J = 1 TO 12 \\ READ K \\ TRAP 100, L, C\n"
     "40 IF A$(K:2) = \"BC\" THEN N = N + 1\n"
     "50 IF A$(K, K + 1) < \"C\" THEN N = N + 10\n"
     "60 IF A$(2:K) >= \"BCD\" THEN N = N + 100\n"
     "70 B$ = A$(K:1) + A$(K) \\ S = S + LEN(B$) + K\n"
     "80 IF A$(1.9:K) = \"A\" THEN N = N + 1000\n"
     "90 GOTO 110\n"
     "100 E = E + C + L * J\n"
     "110 NEXT J\n"
     "120 PRINT N, S, E, LEN(A$)\n"
     "130 K = 3 \\ IF A$(K - 2:2) = \"AB\" THEN IF A$(K - 3:1) = \"A\" THEN 130\n",
     " 1452 1841.4999 1425 255\r\nOut of Bounds\a Error in Line 130 \r\n"},
};

void expectTheSameWithAndWithoutCaches(const Case& c) {
    const Outcome cached = runWith(c.text, true);
    const Outcome plain = runWith(c.text, false);
    EXPECT_EQ(plain.console, c.console) << c.name;
    EXPECT_EQ(cached.console, plain.console) << c.name;
    EXPECT_EQ(cached.variables, plain.variables) << c.name;
    EXPECT_EQ(cached.stack, plain.stack) << c.name;
}

TEST(RunCaches, ErrorsInsideCachedFormsLeaveTheStackAsWithoutThem) {
    for (const Case& c : kErrorCases) expectTheSameWithAndWithoutCaches(c);
}

TEST(RunCaches, ProgramsPrintAndLeaveTheTableAsWithoutThem) {
    for (const Case& c : kCases) expectTheSameWithAndWithoutCaches(c);
}

// Elements of sums at every depth of parentheses up to the limit, where the
// sum's own climb is the last level that fits or the first that does not.
TEST(RunCaches, SumsInElementsMeetTheDepthLimitAsWithoutCaches) {
    const std::string forms[] = {"F(K - 1)", "1 + F(3 - K) * 2", "2 + G(K + 1, 2 - K)", "G(1, K + 1) - F(1)"};
    for (const std::string& form : forms) {
        std::string first;
        std::string last;
        for (int n = 0; n <= 40; ++n) {
            const std::string statement = "X = " + std::string(n, '(') + form + std::string(n, ')');
            // Line 10 reads K, F and G once, so that the first pass finds them.
            const std::string text = "10 DIM F(5), G(5, 5) \\ K = 2 \\ F(1) = 3 \\ G(3, 0) = 4 \\ Y = K + F(K) + G(K, K)\n"
                                     "15 TRAP 30, L, E\n"
                                     "20 FOR I = 1 TO 2 \\ " + statement + " \\ NEXT I\n"
                                     "30 PRINT X, L, E\n";
            const Outcome cached = runWith(text, true);
            const Outcome plain = runWith(text, false);
            EXPECT_EQ(cached.console, plain.console) << statement;
            EXPECT_EQ(cached.variables, plain.variables) << statement;
            EXPECT_EQ(cached.stack, plain.stack) << statement;
            if (n == 0) first = plain.console;
            last = plain.console;
        }
        EXPECT_EQ(first.find(" 0 0\r\n"), first.size() - 6) << form << ": no error without parentheses";
        EXPECT_NE(last, first) << form << ": the deepest is refused";
    }
}

// A number's text for a program: up to 14 digits, an exponent near either
// end of the range or near 1.
std::string randomNumberText(std::mt19937& rng) {
    static constexpr int kExponents[] = {-63, -62, -61, -1, 0, 1, 1, 2, 3, 4, 8, 13, 14, 15, 62, 63};
    const int digits = 1 + static_cast<int>(rng() % 14);
    std::string text = std::to_string(1 + rng() % 9) + ".";
    for (int i = 1; i < digits; ++i) text += static_cast<char>('0' + (rng() % 4 == 0 ? 9 : rng() % 10));
    return text + "E" + std::to_string(kExponents[rng() % std::size(kExponents)] - 1);
}

// Random chains of + - * / over scalars and literals of every size, one
// exponent byte made 0x80 (E = -64) by a POKE; each chain's error trapped and
// the stack bytes it left read back at once.
constexpr int kChains = 24;

// Line 10 (V0 to V5 random, V5's exponent byte perhaps made 0x80, and what
// the caller adds) and line 20, which runs the chains' lines in turn.
std::string chainProgramHead(std::mt19937& rng, const std::string& more) {
    std::string text = "10 DIM X$(16) \\ T = 5153" + more;
    for (int v = 0; v < 6; ++v)
        text += " \\ V" + std::to_string(v) + " = " + (rng() % 2 == 0 ? "-" : "") + randomNumberText(rng);
    text += rng() % 2 == 0 ? " \\ SEGMENT V5 \\ POKE [V5], 128 \\ SEGMENT\n" : "\n";
    text += "20 N = N + 1 \\ TRAP 900, L, C \\ ON N GOTO";
    for (int i = 0; i <= kChains; ++i) text += (i == 0 ? " " : ", ") + std::to_string(100 + 10 * i);
    return text + "\n";
}

// The results printed, and the trap that reads back the stack bytes an
// error left.
std::string chainProgramTail() {
    return std::to_string(100 + 10 * kChains) + " PRINT R0, R1, R2, R3, R4, R5, R6, R7, R8, R9 \\ END\n" +
           "900 PEEK T, X$ \\ H = 0 \\ FOR I = 1 TO 16 \\ H = H * 3 + ASC(X$(I:1)) \\ NEXT I \\ PRINT L, C, H \\ GOTO 20\n";
}

std::string randomChainProgram(std::mt19937& rng) {
    std::string text = chainProgramHead(rng, "");
    static constexpr const char* kOperators[] = {" + ", " - ", " * ", " / "};
    for (int i = 0; i < kChains; ++i) {
        text += std::to_string(100 + 10 * i) + " R" + std::to_string(i % 10) + " = ";
        const int operands = 2 + static_cast<int>(rng() % 5);
        // Operators of one precedence after those of the other keep the chain left to right.
        const bool productsFirst = rng() % 2 == 0;
        int switched = operands - 1 - static_cast<int>(rng() % operands);
        for (int k = 0; k < operands; ++k) {
            if (k > 0) {
                const bool products = (k <= switched) == productsFirst;
                text += kOperators[(products ? 2 : 0) + rng() % 2];
            }
            if (rng() % 3 == 0) text += randomNumberText(rng);
            else text += "V" + std::to_string(rng() % 6);
        }
        text += " \\ GOTO 20\n";
    }
    return text + chainProgramTail();
}

// Random left-to-right chains with MOD and the comparisons among + - * /
// (each operator binding as tightly as the one before it or less, so the
// form stays a chain): MOD of whole numbers of either sign, of fractions, of
// 13 and 14 digits and by zero, comparisons of equal values written with
// different exponents, and the malformed V5.
std::string randomModChainProgram(std::mt19937& rng) {
    static constexpr const char* kWholes[] = {"0", "-7", "13", "2.5", "-0.75", "9999999999999", "-1E13", "26"};
    std::string more;
    for (int w = 0; w < 4; ++w) more += " \\ W" + std::to_string(w) + " = " + kWholes[rng() % std::size(kWholes)];
    std::string text = chainProgramHead(rng, more);
    static constexpr std::array<std::array<const char*, 6>, 3> kGroups{{
        {" MOD ", " MOD ", " * ", " / ", " MOD ", " * "},
        {" + ", " - ", " + ", " - ", " + ", " - "},
        {" = ", " < ", " > ", " <> ", " <= ", " >= "},
    }};
    static constexpr const char* kLiterals[] = {"0", "2", "16", "1000", "2.0", "20E-1", "0.5", "1E13"};
    for (int i = 0; i < kChains; ++i) {
        text += std::to_string(100 + 10 * i) + " R" + std::to_string(i % 10) + " = ";
        const int operands = 2 + static_cast<int>(rng() % 5);
        std::size_t group = rng() % 3;
        for (int k = 0; k < operands; ++k) {
            if (k > 0) {
                if (rng() % 3 == 0) group += rng() % (3 - group);
                text += kGroups[group][rng() % 6];
            }
            switch (rng() % 4) {
            case 0: text += kLiterals[rng() % std::size(kLiterals)]; break;
            case 1: text += rng() % 2 == 0 ? randomNumberText(rng) : "V" + std::to_string(rng() % 6); break;
            default: text += "W" + std::to_string(rng() % 4); break;
            }
        }
        text += " \\ GOTO 20\n";
    }
    return text + chainProgramTail();
}

void expectRandomProgramsAsTheClimb(std::uint32_t seed, std::string (*program)(std::mt19937&)) {
    std::mt19937 rng(seed);
    for (int round = 0; round < 60; ++round) {
        const std::string text = program(rng);
        const Outcome cached = runWith(text, true);
        const Outcome plain = runWith(text, false);
        EXPECT_EQ(cached.console, plain.console) << text;
        EXPECT_EQ(cached.variables, plain.variables) << text;
        EXPECT_EQ(cached.stack, plain.stack) << text;
    }
}

TEST(RunCaches, RandomChainsLeaveWhatTheClimbLeaves) { expectRandomProgramsAsTheClimb(20261225, randomChainProgram); }

TEST(RunCaches, RandomChainsWithModAndComparisonsLeaveWhatTheClimbLeaves) {
    expectRandomProgramsAsTheClimb(20261226, randomModChainProgram);
}

// A whole number near the edges of the binary form the forms that are not
// chains carry (four digits, eight, 13, 14), or now and then a fraction, a
// zero or a large number.
std::string randomWholeText(std::mt19937& rng) {
    static constexpr const char* kValues[] = {
        "0", "1", "2", "3", "7", "26", "-1", "-7", "-26", "9999", "10000", "-10000", "99999999", "100000000",
        "65535", "65536", "1E12", "9999999999999", "-9999999999999", "1E13", "99999999999999", "2.5", "-0.5",
        "1E-3", "1E40"};
    if (rng() % 4 == 0) return std::to_string(static_cast<int>(rng() % 2001) - 1000);
    return kValues[rng() % std::size(kValues)];
}

// An expression of `operands` operands, parenthesised at random so that an
// operator waits or a group comes first.
std::string randomStepsExpression(std::mt19937& rng, int operands) {
    static constexpr const char* kOperators[] = {" + ", " - ", " * ", " / ", " MOD ", " MOD ", " < ", " = ",
                                                 " >= ", " AND ", " OR ", " - ", " * "};
    if (operands == 1) {
        if (rng() % 3 == 0) return randomWholeText(rng);
        return "V" + std::to_string(rng() % 6);
    }
    const int left = 1 + static_cast<int>(rng() % static_cast<unsigned>(operands - 1));
    std::string l = randomStepsExpression(rng, left);
    std::string r = randomStepsExpression(rng, operands - left);
    if (left > 1 && rng() % 2 == 0) l = "(" + l + ")";
    if (operands - left > 1 && rng() % 3 != 0) r = "(" + r + ")";
    return l + kOperators[rng() % std::size(kOperators)] + r;
}

// Random forms that are not chains, over whole scalars and literals at the
// edges of their binary form (and some that are not whole, one exponent byte
// made 0x80 by a POKE): MOD by zero, overflows and bad operands trapped, the
// stack bytes each error left read back at once.
std::string randomStepsProgram(std::mt19937& rng) {
    constexpr int kForms = 24;
    std::string text = "10 DIM X$(24) \\ T = 5153";
    for (int v = 0; v < 6; ++v) text += " \\ V" + std::to_string(v) + " = " + randomWholeText(rng);
    text += rng() % 3 == 0 ? " \\ SEGMENT V5 \\ POKE [V5], 128 \\ SEGMENT\n" : "\n";
    text += "20 N = N + 1 \\ TRAP 900, L, C \\ ON N GOTO";
    for (int i = 0; i <= kForms; ++i) text += (i == 0 ? " " : ", ") + std::to_string(100 + 10 * i);
    text += "\n";
    for (int i = 0; i < kForms; ++i) {
        text += std::to_string(100 + 10 * i) + " R" + std::to_string(i % 10) + " = " +
                randomStepsExpression(rng, 2 + static_cast<int>(rng() % 5)) + " \\ GOTO 20\n";
    }
    text += std::to_string(100 + 10 * kForms) + " PRINT R0, R1, R2, R3, R4, R5, R6, R7, R8, R9 \\ END\n";
    text += "900 PEEK T, X$ \\ H = 0 \\ FOR I = 1 TO 24 \\ H = H * 3 + ASC(X$(I:1)) \\ NEXT I \\ PRINT L, C, H \\ "
            "GOTO 20\n";
    return text;
}

TEST(RunCaches, RandomFormsOfWholeNumbersLeaveWhatTheClimbLeaves) {
    std::mt19937 rng(20261226);
    for (int round = 0; round < 60; ++round) {
        const std::string text = randomStepsProgram(rng);
        const Outcome cached = runWith(text, true);
        const Outcome plain = runWith(text, false);
        EXPECT_EQ(cached.console, plain.console) << text;
        EXPECT_EQ(cached.variables, plain.variables) << text;
        EXPECT_EQ(cached.stack, plain.stack) << text;
    }
}

// Loads a program into the machine the tests keep, and runs it as a run
// starts (without clearing the variables or the caches first).
void loadAndRun(testing_support::TestMachine& t, const std::string& text) {
    program::clearProgram(t.m);
    t.load(tokenized(text));
    t.prepareRun();
    (void)exec::runStatements(t.m);
}

std::uint16_t numberOf(core::Machine& m, std::uint8_t letter) {
    return decimal::decimalToUnsigned(expr::variableNumber(m, vars::numericVariable(m, letter, vars::kNoDigit))).value;
}

// Programs loaded one after another into the machine the tests keep, each
// holding something else at the offsets where the one before kept a cached
// form: each must run as if nothing had been kept.
struct Step {
    const char* text;
    std::uint8_t letter;     // the variable to look at after the run
    std::uint16_t expected;  // its value, carried over from the runs before
};
struct Reload {
    const char* name;
    std::vector<Step> steps;
};

const Reload kReloads[] = {
    {"literals at the same offsets, and a shorter literal where a longer one stood (its end is its own)",
     {{"10 FOR I = 1 TO 3 \\ X = X + 12.5 * 2 \\ NEXT I\n", 'X', 75},
      {"10 FOR I = 1 TO 3 \\ X = X + 99.5 * 4 \\ NEXT I\n", 'X', 1269},
      {"10 FOR I = 1 TO 3 \\ X = X + 7 + 1 * 2 \\ NEXT I\n", 'X', 1296}}},
    {"expressions: another operator, variable and literal, a form the cache does not keep, a function's "
     "argument a scalar and then a literal",
     {{"10 Y = 3 \\ FOR I = 1 TO 3 \\ X = X + Y * 2 \\ NEXT I\n", 'X', 18},
      {"10 Y = 3 \\ FOR I = 1 TO 3 \\ X = X - Y * 2 \\ NEXT I\n", 'X', 0},
      {"10 Z = 4 \\ FOR I = 1 TO 3 \\ X = X + Z * 5 \\ NEXT I\n", 'X', 60},
      {"10 Z = 4 \\ FOR I = 1 TO 3 \\ X = X + Z * 5 ^ 2 \\ NEXT I\n", 'X', 360},
      {"10 Y = 3 \\ FOR I = 1 TO 3 \\ X = ABS(Y) * 2 + X \\ NEXT I\n", 'X', 378},
      {"10 Y = 3 \\ FOR I = 1 TO 3 \\ X = ABS(7) * 2 + X \\ NEXT I\n", 'X', 420}}},
    {"parentheses moved at the same offsets, an element given a second subscript",
     {{"10 DIM A(3, 3) \\ FOR I = 1 TO 3 \\ X = (X + 1) * 2 \\ NEXT I\n", 'X', 14},
      {"10 DIM A(3, 3) \\ FOR I = 1 TO 3 \\ X = X + (1 * 2) \\ NEXT I\n", 'X', 20},
      {"10 DIM A(3, 3) \\ FOR I = 1 TO 3 \\ X = A(I, 1) + (X * 2) \\ NEXT I\n", 'X', 160},
      {"10 DIM A(3, 3) \\ A(1, 3) = 1 \\ X = A(1, 3) + (X * 2)\n", 'X', 321}}},
    {"a false IF at the same offset: its ELSE first, then none, the statement ending at a separator",
     {{"10 FOR I = 1 TO 3 \\ IF X THEN Y = Y + 1 ELSE Y = Y + 10\n20 NEXT I\n", 'Y', 30},
      {"10 FOR I = 1 TO 3 \\ IF X THEN Y = Y + 100 \\ Y = Y + 5\n20 NEXT I\n", 'Y', 45}}},
    {"a FOR at the same offset, its body and its NEXT elsewhere",
     {{"10 FOR I = 1 TO 3 \\ X = X + 1 \\ NEXT I\n", 'X', 3},
      {"10 FOR I = 1 TO 3 \\ NEXT I \\ X = X + 10\n", 'X', 13},
      {"10 FOR I = 1 TO 3 \n20 X = X + 100 \\ NEXT I\n", 'X', 313}}},
    {"a form that is not a chain, a chain and then forms the cache does not keep at the same offset",
     {{"10 K = 3 \\ X = (K + 1) MOD 3\n", 'X', 1},
      {"10 K = 3 \\ X = LEN(\"ABCDE\") + 1\n", 'X', 6},
      {"10 K = 3 \\ X = K + 1 + K\n", 'X', 7},
      {"10 K = 3 \\ X = LEN(\"ABCDE\") + 2\n", 'X', 7},
      {"10 K = 3 \\ X = (K + 1) MOD 3\n", 'X', 1}}},
    {"a range of one shape and then others at the same offset",
     {{"10 A$ = \"HELLO\" \\ B$ = A$(2:3) \\ N = LEN(B$)\n", 'N', 3},
      {"10 A$ = \"HELLO\" \\ B$ = A$(2,3) \\ N = LEN(B$)\n", 'N', 2},
      {"10 A$ = \"HELLO\" \\ B$ = A$(2)   \\ N = LEN(B$)\n", 'N', 4}}},
};

TEST(RunCaches, TextCachesAreMadeAfreshForAnotherProgramLoadedInTheSameMachine) {
    for (const Reload& r : kReloads) {
        testing_support::TestMachine t;
        for (const Step& step : r.steps) {
            loadAndRun(t, step.text);
            EXPECT_EQ(numberOf(t.m, step.letter), step.expected) << r.name << ": " << step.text;
        }
    }
}

// A byte of the text written over between two runs, as a POKE into the
// program block would: the last one equal to from becomes to, and the
// second run must read the changed text afresh.
namespace {

struct TextEdit {
    std::uint8_t from;
    std::uint8_t to;
    std::uint16_t expected;   // X after the second run
};

void expectEditsReadAfresh(const char* text, std::uint16_t first, std::initializer_list<TextEdit> edits) {
    for (const TextEdit& edit : edits) {
        testing_support::TestMachine t;
        loadAndRun(t, text);
        ASSERT_EQ(numberOf(t.m, 'X'), first);
        std::uint16_t at = t.m.program.programEnd;
        while (at > 0 && t.m.text(at) != edit.from) --at;
        ASSERT_GT(at, 0) << "the byte to change";
        program::setText(t.m, at, edit.to);
        t.prepareRun();
        (void)exec::runStatements(t.m);
        EXPECT_EQ(numberOf(t.m, 'X'), edit.expected) << "after writing byte " << int{edit.to};
    }
}

}  // namespace

// The operator at the head of a cached form's waiting list, and a subscript
// of a cached element, each changed in place.
TEST(RunCaches, AFormChangedInPlaceIsReadAfresh) {
    expectEditsReadAfresh("10 DIM A(3, 3) \\ A(1, 3) = 10 \\ A(1, 2) = 5 \\ X = 2 + (3 - 1) * A(1, 3) / 5\n", 6,
                          {{program::tokenByte(program::Token::Times), program::tokenByte(program::Token::Minus), 2},
                           {'3', '2', 4}});
}

// A sum with a product in either order: each operator and the literal
// changed in place, into a chain, a difference, another product.
TEST(RunCaches, ASumWithAProductChangedInPlaceIsReadAfresh) {
    constexpr std::uint8_t kPlus = program::tokenByte(program::Token::Plus);
    constexpr std::uint8_t kMinus = program::tokenByte(program::Token::Minus);
    constexpr std::uint8_t kTimes = program::tokenByte(program::Token::Times);
    expectEditsReadAfresh("10 DIM A(3, 3) \\ K = 20 \\ A(1, 2) = 5 \\ X = K + A(1, 2) * 3\n", 35,
                          {{kPlus, kMinus, 5}, {kTimes, kPlus, 28}, {'3', '2', 30}});
    expectEditsReadAfresh("10 DIM A(3, 3) \\ K = 2 \\ A(1, 2) = 5 \\ X = A(1, 2) * 3 + K\n", 17,
                          {{kPlus, kMinus, 13}, {kPlus, kTimes, 30}, {kTimes, kMinus, 4}});
}

// Where an operation of a sum with a product raises, the text pointer is
// where the climb has it: after the product's operands for the product's
// error, at the end for the sum's, after the subscript for an element's.
TEST(RunCaches, ASumWithAProductRaisesWhereTheClimbDoes) {
    const auto raisedAt = [](const char* text, bool cached) -> std::uint16_t {
        testing_support::TestMachine t;
        t.m.enableCaches(cached);
        try {
            loadAndRun(t, text);
        } catch (const core::BasicError&) {
            return t.m.program.textPointer;
        }
        ADD_FAILURE() << "no error: " << text;
        return 0;
    };
    // Y's value first makes the stack room each sum's form asks for.
    for (const char* text : {"X = K * K + 1", "X = K * 2 - 1", "X = (K * 1) + K", "X = K + K * K", "X = 1 - K * 5",
                             "X = (K * 2) - (1)", "X = A(1) * A(3) + 1", "X = 1 + A(3) * 2", "X = 1 + A(1) * A(3)"}) {
        const std::string program = std::string("10 DIM A(2) \\ K = 9E62 \\ Y = 1 + 2 * (3 + 4 * (5 - 6)) \\ ") + text + "\n";
        EXPECT_EQ(raisedAt(program.c_str(), true), raisedAt(program.c_str(), false)) << text;
    }
}

// A form that is not a chain, run on whole numbers: its MOD, its literal and
// its operator each changed in place.
TEST(RunCaches, AWholeFormChangedInPlaceIsReadAfresh) {
    expectEditsReadAfresh("10 K = 30 \\ X = 65 + (K MOD 26)\n", 69,
                          {{program::tokenByte(program::Token::Mod), program::tokenByte(program::Token::Times), 845},
                           {'2', '1', 79},
                           {program::tokenByte(program::Token::Plus), program::tokenByte(program::Token::Minus), 61}});
}

// A FOR of two literals, kept: its limit and its start, each changed in
// place.
TEST(RunCaches, AForChangedInPlaceIsReadAfresh) {
    expectEditsReadAfresh("10 FOR R = 1 TO 2 \\ FOR I = 1 TO 4 \\ X = X + I \\ NEXT I \\ NEXT R\n", 20,
                          {{'4', '3', 32}, {'1', '2', 38}});
}

// A scalar compared with a literal, kept: the literal and then the
// comparison, each changed in place.
TEST(RunCaches, AConditionChangedInPlaceIsReadAfresh) {
    expectEditsReadAfresh("10 K = 5 \\ X = X + 1 \\ IF K < 7 THEN X = X + 10\n", 11,
                          {{'7', '3', 12}, {program::tokenByte(program::Token::Less), program::tokenByte(program::Token::Greater), 12}});
}

// A range of expression arguments: its first argument's operator, its
// separator and its second argument, each changed in place.
TEST(RunCaches, ARangeChangedInPlaceIsReadAfresh) {
    expectEditsReadAfresh("10 DIM B$(20) \\ A$ = \"ABCDEFGH\" \\ K = 3 \\ GOTO 30\n"
                          "20 X = ASC(B$) + LEN(B$) \\ END\n"
                          "30 B$ = A$(K * 2 - 1:2) + \"Z\" \\ GOTO 20\n",
                          72,
                          {{program::tokenByte(program::Token::Times), program::tokenByte(program::Token::Plus), 71},
                           {':', ',', 91},
                           {'2', '3', 73}});
}

// A sum in a cached element's subscript: its operator, its literal, and its
// scalar's name, each changed in place.
TEST(RunCaches, ASumInASubscriptChangedInPlaceIsReadAfresh) {
    expectEditsReadAfresh("10 DIM A(3, 3) \\ K = 2 \\ J = 1 \\ A(1, 3) = 10 \\ A(1, 2) = 7 \\ A(1, 1) = 5\n"
                          "20 X = A(1, K + 1)\n",
                          10,
                          {{program::tokenByte(program::Token::Plus), program::tokenByte(program::Token::Minus), 5},
                           {'1', '0', 7},
                           {'K', 'J', 7}});
}

// A string condition answered where its operands lie: its literal and its
// range, each changed in place.
TEST(RunCaches, AStringConditionChangedInPlaceIsReadAfresh) {
    expectEditsReadAfresh("10 A$ = \"ABCDE\" \\ K = 2 \\ X = 5\n20 IF A$(K:2) = \"BC\" THEN X = 7\n", 7,
                          {{'C', 'D', 5}, {'B', 'A', 5}, {':', ',', 5}, {'2', '1', 5}});
}

// A format text written over between two runs, as a POKE into the program
// block would: the width and then the kind of the kept format.
TEST(RunCaches, AFormatTextChangedInPlaceIsReadAfresh) {
    struct Edit {
        std::uint8_t from;
        std::uint8_t to;
        const char* console;   // the second run's line
    };
    const Edit edits[] = {{'8', '5', " 2.50 1.50"}, {'F', 'E', "2.50E+00 1.50"}};
    for (const Edit& edit : edits) {
        testing_support::TestMachine t;
        loadAndRun(t, "10 PRINT %8F2, 2.5, %5F2, 1.5\n");
        ASSERT_EQ(t.host.console(), "    2.50 1.50\r\n");
        std::uint16_t at = 0;
        while (at < t.m.program.programEnd && t.m.text(at) != edit.from) ++at;
        ASSERT_LT(at, t.m.program.programEnd) << "the byte to change";
        program::setText(t.m, at, edit.to);
        t.prepareRun();
        (void)exec::runStatements(t.m);
        EXPECT_EQ(t.host.console(), std::string("    2.50 1.50\r\n") + edit.console + "\r\n")
            << "after writing byte " << int{edit.to};
    }
}

}  // namespace
