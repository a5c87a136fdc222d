// program/tokens.h: the one token list of the system.
// Owns:   enum class Token (every byte value 0x80..0xFF that has a meaning in
//         program text) and kTokenTexts, the keyword text of each token.
// Offers: tokenIndex(), tokenAt(), tokenText(), isToken(), and the tables are
//         constexpr, so statement and function tables elsewhere can check
//         their rows against this list at compile time.
// The tokenizer, the lister and the interpreter's statement table all read
// this list; there is no second keyword list anywhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace program {

// Names follow the keyword; a keyword ending in '$' keeps the plain word
// (CHR$ is Chr) except INPUT$, which needs InputStr beside Input. Symbols
// are named for what they are (OpenParen, Plus, GreaterEqual ...).
enum class Token : std::uint8_t {
    While = 0x80,
    For = 0x81,
    Print = 0x82,
    Next = 0x83,
    If = 0x84,
    Read = 0x85,
    Input = 0x86,
    Data = 0x87,
    Goto = 0x88,
    Gosub = 0x89,
    Return = 0x8A,
    Dim = 0x8B,
    Stop = 0x8C,
    End = 0x8D,
    Restore = 0x8E,
    Rem = 0x8F,
    Fn = 0x90,
    Def = 0x91,
    Question = 0x92,  // '?', the second print statement token
    On = 0x93,
    Out = 0x94,
    Poke = 0x95,
    Exit = 0x96,
    Open = 0x97,
    Close = 0x98,
    Write = 0x99,
    LineRef = 0x9A,  // followed by a 16-bit line number, low byte first
    Chain = 0x9B,
    Local = 0x9C,
    Erase = 0x9D,
    Create = 0x9E,
    Trap = 0x9F,
    Merge = 0xA7,
    Rename = 0xA8,
    Bye = 0xAB,
    Edit = 0xAC,
    Delete = 0xAD,
    Size = 0xAE,
    Dir = 0xAF,
    Step = 0xB0,
    To = 0xB1,
    Then = 0xB2,
    Tab = 0xB3,
    Else = 0xB4,
    Chr = 0xB5,  // CHR$
    Asc = 0xB6,
    Val = 0xB7,
    Str = 0xB8,  // STR$
    NoMark = 0xB9,
    InputStr = 0xBA,  // INPUT$
    File = 0xBB,
    Frac = 0xBC,
    Mod = 0xBD,
    Swap = 0xBE,
    Bits = 0xBF,
    Acs = 0xC0,
    Asn = 0xC1,
    Log = 0xC2,
    Reverse = 0xC3,  // REVERSE$
    Sqr = 0xC4,
    Trim = 0xC5,  // TRIM$
    Int = 0xC6,
    Ceil = 0xC7,
    Fix = 0xC8,
    Round = 0xC9,
    Sgn = 0xCA,
    Sin = 0xCB,
    Len = 0xCC,
    Call = 0xCD,
    Rnd = 0xCE,
    DiskFree = 0xCF,
    Poly = 0xD0,
    Tan = 0xD1,
    Atn = 0xD2,
    Segment = 0xD3,
    Xlate = 0xD4,  // XLATE$
    Search = 0xD5,
    Index = 0xD6,
    Pi = 0xD7,
    Free = 0xD8,
    Inp = 0xD9,
    Peek = 0xDA,
    Abs = 0xDB,
    Cos = 0xDC,
    Ln = 0xDD,
    Exp = 0xDE,
    Typ = 0xDF,
    OpenParen = 0xE0,  // '('; ')' stays a plain character
    Power = 0xE1,      // '^'
    Times = 0xE2,      // '*'
    Plus = 0xE3,       // '+'
    Minus = 0xE5,      // '-'
    Divide = 0xE7,     // '/'
    Rotate = 0xE8,     // ROTATE$
    System = 0xE9,
    Xor = 0xEB,
    And = 0xEC,
    Or = 0xED,
    Eqv = 0xEE,
    GreaterEqual = 0xEF,  // '>='
    LessEqual = 0xF0,     // '<='
    NotEqual = 0xF1,      // '<>'
    Less = 0xF4,          // '<'
    Equal = 0xF5,         // '='
    Greater = 0xF6,       // '>'
    Not = 0xF7,
    Match = 0xF9,
    OpenBracket = 0xFA,  // '['; ']' stays a plain character
    Min = 0xFB,
    Max = 0xFC,
    Lines = 0xFD,
    Pos = 0xFE,
    UnresolvedLineRef = 0xFF,  // exists only while the program is being linked
};

// One entry per byte value 0x80..0xFF.
inline constexpr std::size_t kTokenCount = 128;
inline constexpr std::uint8_t kFirstToken = 0x80;

[[nodiscard]] constexpr std::size_t tokenIndex(Token t) {
    return static_cast<std::size_t>(static_cast<std::uint8_t>(t) - kFirstToken);
}
[[nodiscard]] constexpr Token tokenAt(std::size_t index) {
    return static_cast<Token>(static_cast<std::uint8_t>(kFirstToken + index));
}
[[nodiscard]] constexpr std::uint8_t tokenByte(Token t) { return static_cast<std::uint8_t>(t); }

// Keyword text of each token, indexed by tokenIndex(). Empty where the byte
// has no text: unused values, LineRef and UnresolvedLineRef (they carry a
// number, not a word). Texts are upper case; the tokenizer matches them
// case-insensitively and takes the longest that fits.
inline constexpr std::array<std::string_view, kTokenCount> kTokenTexts = [] {
    std::array<std::string_view, kTokenCount> t{};
    auto set = [&t](Token token, std::string_view text) { t[tokenIndex(token)] = text; };
    set(Token::While, "WHILE");
    set(Token::For, "FOR");
    set(Token::Print, "PRINT");
    set(Token::Next, "NEXT");
    set(Token::If, "IF");
    set(Token::Read, "READ");
    set(Token::Input, "INPUT");
    set(Token::Data, "DATA");
    set(Token::Goto, "GOTO");
    set(Token::Gosub, "GOSUB");
    set(Token::Return, "RETURN");
    set(Token::Dim, "DIM");
    set(Token::Stop, "STOP");
    set(Token::End, "END");
    set(Token::Restore, "RESTORE");
    set(Token::Rem, "REM");
    set(Token::Fn, "FN");
    set(Token::Def, "DEF");
    set(Token::Question, "?");
    set(Token::On, "ON");
    set(Token::Out, "OUT");
    set(Token::Poke, "POKE");
    set(Token::Exit, "EXIT");
    set(Token::Open, "OPEN");
    set(Token::Close, "CLOSE");
    set(Token::Write, "WRITE");
    set(Token::Chain, "CHAIN");
    set(Token::Local, "LOCAL");
    set(Token::Erase, "ERASE");
    set(Token::Create, "CREATE");
    set(Token::Trap, "TRAP");
    set(Token::Merge, "MERGE");
    set(Token::Rename, "RENAME");
    set(Token::Bye, "BYE");
    set(Token::Edit, "EDIT");
    set(Token::Delete, "DELETE");
    set(Token::Size, "SIZE");
    set(Token::Dir, "DIR");
    set(Token::Step, "STEP");
    set(Token::To, "TO");
    set(Token::Then, "THEN");
    set(Token::Tab, "TAB");
    set(Token::Else, "ELSE");
    set(Token::Chr, "CHR$");
    set(Token::Asc, "ASC");
    set(Token::Val, "VAL");
    set(Token::Str, "STR$");
    set(Token::NoMark, "NOMARK");
    set(Token::InputStr, "INPUT$");
    set(Token::File, "FILE");
    set(Token::Frac, "FRAC");
    set(Token::Mod, "MOD");
    set(Token::Swap, "SWAP");
    set(Token::Bits, "BITS");
    set(Token::Acs, "ACS");
    set(Token::Asn, "ASN");
    set(Token::Log, "LOG");
    set(Token::Reverse, "REVERSE$");
    set(Token::Sqr, "SQR");
    set(Token::Trim, "TRIM$");
    set(Token::Int, "INT");
    set(Token::Ceil, "CEIL");
    set(Token::Fix, "FIX");
    set(Token::Round, "ROUND");
    set(Token::Sgn, "SGN");
    set(Token::Sin, "SIN");
    set(Token::Len, "LEN");
    set(Token::Call, "CALL");
    set(Token::Rnd, "RND");
    set(Token::DiskFree, "DISKFREE");
    set(Token::Poly, "POLY");
    set(Token::Tan, "TAN");
    set(Token::Atn, "ATN");
    set(Token::Segment, "SEGMENT");
    set(Token::Xlate, "XLATE$");
    set(Token::Search, "SEARCH");
    set(Token::Index, "INDEX");
    set(Token::Pi, "PI");
    set(Token::Free, "FREE");
    set(Token::Inp, "INP");
    set(Token::Peek, "PEEK");
    set(Token::Abs, "ABS");
    set(Token::Cos, "COS");
    set(Token::Ln, "LN");
    set(Token::Exp, "EXP");
    set(Token::Typ, "TYP");
    set(Token::OpenParen, "(");
    set(Token::Power, "^");
    set(Token::Times, "*");
    set(Token::Plus, "+");
    set(Token::Minus, "-");
    set(Token::Divide, "/");
    set(Token::Rotate, "ROTATE$");
    set(Token::System, "SYSTEM");
    set(Token::Xor, "XOR");
    set(Token::And, "AND");
    set(Token::Or, "OR");
    set(Token::Eqv, "EQV");
    set(Token::GreaterEqual, ">=");
    set(Token::LessEqual, "<=");
    set(Token::NotEqual, "<>");
    set(Token::Less, "<");
    set(Token::Equal, "=");
    set(Token::Greater, ">");
    set(Token::Not, "NOT");
    set(Token::Match, "MATCH");
    set(Token::OpenBracket, "[");
    set(Token::Min, "MIN");
    set(Token::Max, "MAX");
    set(Token::Lines, "LINES");
    set(Token::Pos, "POS");
    return t;
}();

[[nodiscard]] constexpr std::string_view tokenText(Token t) { return kTokenTexts[tokenIndex(t)]; }

// True for the byte values that stand for a token of this list (LineRef and
// UnresolvedLineRef included); false for unused values and for bytes below 0x80.
[[nodiscard]] constexpr bool isToken(std::uint8_t byte) {
    if (byte < kFirstToken) return false;
    if (byte == tokenByte(Token::LineRef) || byte == tokenByte(Token::UnresolvedLineRef)) return true;
    return !kTokenTexts[byte - kFirstToken].empty();
}

namespace detail {
consteval std::size_t countKeywords() {
    std::size_t n = 0;
    for (std::size_t i = 0; i < kTokenCount; ++i)
        if (kTokenTexts[i].size() != 0) ++n;
    return n;
}
}  // namespace detail
static_assert(detail::countKeywords() == 111, "kTokenTexts: one text per keyword of the token table");
static_assert(tokenText(Token::Pos) == "POS" && tokenText(Token::While) == "WHILE");

}  // namespace program
