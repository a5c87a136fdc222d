// tools/tools.h: the tokenizer and the lister of program text.
// Owns:   the text form of programs (text to ZBA and back), and a model of
//         the loader's conversion that the tokenizer uses to keep every line
//         within what the interpreter can load.
// Offers: tokenizeProgram(), tokenizeStatements(), listProgram(),
//         loadedRecordLength(), scrambleProgram(), plainProgram().
// Nothing here throws for bad input: every result carries its error text.
// Tests anywhere may call tokenizeProgram() to build program files from text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The loader refuses a file of 64,512 bytes or more.
inline constexpr std::size_t kMaxProgramFileSize = 64511;
inline constexpr std::size_t kMaxRecordLength = 255;
inline constexpr std::uint8_t kEndMarker = 0x01;

enum class Scramble : std::uint8_t { No, Yes };

// Text that tokenizes but most likely does not mean what its writer meant
// (the dialect's traps); each names the fix.
struct Warning {
    std::size_t line = 0;   // text line, from 1
    std::string message;
};

struct [[nodiscard]] TokenizeResult {
    std::vector<std::uint8_t> file;  // the whole program file; empty on error
    std::size_t errorLine = 0;       // text line (from 1) that the error names
    std::string error;               // empty on success
    std::vector<Warning> warnings;   // in line order; also given with an error
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// Text of a whole program (LF or CR LF lines) to a program file.
TokenizeResult tokenizeProgram(std::string_view text, Scramble scramble = Scramble::No);

struct [[nodiscard]] StatementsResult {
    std::vector<std::uint8_t> bytes;  // statement text of one record, without the 0x0D
    std::string error;
    std::vector<std::string> warnings;   // the traps the line alone shows
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// The statement text of one line (what follows the line number).
StatementsResult tokenizeStatements(std::string_view text);

// Length the loader gives a whole record (length byte to 0x0D) once it has
// converted it: blanks and remark text dropped, names after NEXT dropped,
// every other variable name folded into letter and attribute byte.
[[nodiscard]] std::size_t loadedRecordLength(std::span<const std::uint8_t> record);

struct [[nodiscard]] ListResult {
    std::string text;                   // the listing, one LF-ended line per record
    std::string error;                  // damaged file: no listing
    std::vector<std::string> warnings;  // listed, but not everything will tokenize back
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// A program file (plain or scrambled) to text.
ListResult listProgram(std::span<const std::uint8_t> file);

// Plain file to scrambled file: header, then every record byte scrambled;
// the end marker stays plain. The seed is derived from the content.
[[nodiscard]] std::vector<std::uint8_t> scrambleProgram(std::span<const std::uint8_t> plainFile);

struct [[nodiscard]] PlainResult {
    std::vector<std::uint8_t> file;
    std::string error;
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// Removes a scrambling header if there is one; a plain file comes back as is.
PlainResult plainProgram(std::span<const std::uint8_t> file);

}  // namespace tools
