// console/editor.h: the template line editor that INPUT reads lines with.
// Owns:   Machine::editor (the template, the finished line, the column ring).
// Offers: readLine, the typed line's reader for INPUT (TypedLine),
//         kRuboutSequence, kLineLimit.
// Raises: the break path from readKey (Ctrl-C on channel 0), "Length" when
//         Ctrl-B or Ctrl-F cannot append the rest of the template.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "decimal/decimal.h"
#include "core/machine.h"

namespace console {

// Installation setting: what erases one character on the screen.
inline constexpr std::string_view kRuboutSequence{"\x08 \x08", 3};

// The most characters a line or a template holds.
inline constexpr std::size_t kLineLimit = 254;

// Reads one line from CurrentChannel (0-7), echoing it there. The finished
// line, ended by a CR, is in Machine::editor.line and becomes the template;
// returns its length.
std::size_t readLine(core::Machine& m);

// The line readLine finished, read from the front: numbers one after
// another, then perhaps the rest as a string.
class TypedLine {
public:
    explicit TypedLine(const core::Machine& m)
        : m_text(m.editor.line.data(), std::size_t{m.editor.lineLength} + 1) {}

    struct [[nodiscard]] Number {
        std::optional<decimal::Decimal> value;   // nothing: not a number
        std::uint8_t ender;                       // the byte that ended it (CR at the end)
    };
    // The number at the position; the position moves past its ender.
    Number takeNumber();
    // From the position to the end of the line, the CR not included.
    [[nodiscard]] std::span<const std::uint8_t> rest() const;

private:
    std::span<const std::uint8_t> m_text;   // the CR included
    std::size_t m_position = 0;
};

}  // namespace console
