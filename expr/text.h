// expr/text.h: a string expression turned into a short CR-ended text.
// Offers: textFromExpression, for EDIT's template, PRINT's format item and
//         file names, each of which keeps only a fixed number of characters;
//         the file name's reader over it, FileNameText and readFileName, and
//         nameFile, which puts such a name into an FCB.
// Raises: the expression errors ("Type" for a number); "File" from nameFile
//         for an empty name, and what files::parseFileName raises.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/machine.h"
#include "files/files.h"

namespace expr {

// Evaluates the string expression at the TextPointer and copies at most
// `maximum` of its characters into `buffer`, followed by a CR. The buffer
// must hold maximum + 1 bytes. Returns the number of characters copied.
std::size_t textFromExpression(core::Machine& m, std::span<std::uint8_t> buffer, std::size_t maximum);

// A file name as a statement or a function reads it: the string expression
// at the TextPointer, of which the first kNameTextLimit characters count.
struct [[nodiscard]] FileNameText {
    std::array<std::uint8_t, files::kNameTextLimit + 1> bytes{};
    std::size_t length = 0;
    [[nodiscard]] std::span<const std::uint8_t> text() const { return {bytes.data(), length}; }
};
FileNameText readFileName(core::Machine& m);
// The name into the FCB at the data-segment offset; "File" when it is empty.
void nameFile(core::Machine& m, const FileNameText& name, std::uint16_t fcb);

}  // namespace expr
