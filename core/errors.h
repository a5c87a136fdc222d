// core/errors.h: the interpreter's errors.
// Owns:   the message table and every error's code byte.
// Offers: ErrorCode (one enumerator per message), BasicError (the only
//         exception the interpreter throws), raise(), errorMessage(),
//         errorCodeByte().
// Every failure of the language is raised as one of these; the text comes
// from the table at the catch point, never from the throw site.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace core {

enum class ErrorCode : std::uint8_t {
    Argument,
    ReDimension,
    OutOfBounds,
    Type,
    Format,
    LineNumber,
    File,
    Disk,
    DivisionByZero,
    Syntax,
    OutOfContext,
    Read,
    Value,
    Mismatch,
    NumericOverflow,
    Stop,
    Length,
    InternalSystem,
    UserTrap,
    Local,
    Exit,
    Return,
    BufferUpdate,
    Continue,
    Loading,
    NoProgram,
    DoubleFnDef,
    MissingNext,
    Next,
    FnDef,
    ExpressionDepth,
    MemoryFull,
    Translator,
};

struct ErrorInfo {
    ErrorCode error;
    std::string_view message;
    // Bit 7 set: trappable, and the low 7 bits are the number the trap sees.
    std::uint8_t code;
};

// In the order the messages are stored. The untrappable messages carry the
// byte that happened to precede their text in storage (a quote, or the
// space before "NEXT"), which is what LastError receives.
inline constexpr std::array<ErrorInfo, 33> kErrors{{
    {ErrorCode::Argument, "Argument", 0x81},
    {ErrorCode::ReDimension, "Re-Dimension", 0x82},
    {ErrorCode::OutOfBounds, "Out of Bounds", 0x83},
    {ErrorCode::Type, "Type", 0x84},
    {ErrorCode::Format, "Format", 0x85},
    {ErrorCode::LineNumber, "Line#", 0x86},
    {ErrorCode::File, "File", 0x87},
    {ErrorCode::Disk, "Disk", 0x88},
    {ErrorCode::DivisionByZero, "Div/0", 0x89},
    {ErrorCode::Syntax, "Syntax", 0x8A},
    {ErrorCode::OutOfContext, "Out of Context", 0x8A},
    {ErrorCode::Read, "Read", 0x8B},
    {ErrorCode::Value, "Value", 0x8C},
    {ErrorCode::Mismatch, "Mismatch", 0x8D},
    {ErrorCode::NumericOverflow, "Numeric Overflow", 0x8E},
    {ErrorCode::Stop, "Stop", 0x8F},
    {ErrorCode::Length, "Length", 0x90},
    {ErrorCode::InternalSystem, "Internal System", 0x22},
    {ErrorCode::UserTrap, "User Trap", 0x80},
    {ErrorCode::Local, "Local", 0x22},
    {ErrorCode::Exit, "Exit", 0x22},
    {ErrorCode::Return, "Return", 0x22},
    {ErrorCode::BufferUpdate, "Buffer Update", 0x22},
    {ErrorCode::Continue, "Continue", 0x22},
    {ErrorCode::Loading, "Loading", 0x22},
    {ErrorCode::NoProgram, "No Program", 0x22},
    {ErrorCode::DoubleFnDef, "Double FN Def", 0x22},
    {ErrorCode::MissingNext, "Missing NEXT", 0x22},
    {ErrorCode::Next, "NEXT", 0x20},
    {ErrorCode::FnDef, "FN Def", 0x22},
    {ErrorCode::ExpressionDepth, "Exprn-Depth", 0x22},
    {ErrorCode::MemoryFull, "Memory Full", 0x22},
    {ErrorCode::Translator, "Translator", 0x22},
}};

consteval bool errorRowsFollowCodes() {
    for (std::size_t i = 0; i < kErrors.size(); ++i)
        if (static_cast<std::size_t>(kErrors[i].error) != i) return false;
    return true;
}
static_assert(errorRowsFollowCodes(), "kErrors: row i must hold ErrorCode i");

[[nodiscard]] constexpr std::string_view errorMessage(ErrorCode error) {
    return kErrors[static_cast<std::size_t>(error)].message;
}
[[nodiscard]] constexpr std::uint8_t errorCodeByte(ErrorCode error) {
    return kErrors[static_cast<std::size_t>(error)].code;
}

// How the error came about: the break key takes its own path through the
// reporter (a trap catches it at any stack level).
// InputEnded is no error of the language: the console's input ran out a
// second time, and the interpreter leaves as BYE does.
enum class ErrorOrigin : std::uint8_t { Raised, UserTrap, BreakKey, InputEnded };

struct BasicError {
    ErrorCode error;
    std::uint8_t code;   // what LastError receives
    ErrorOrigin origin = ErrorOrigin::Raised;
};

[[noreturn]] inline void raise(ErrorCode error) {
    throw BasicError{error, errorCodeByte(error), ErrorOrigin::Raised};
}

// TRAP #n: always trappable, the trap sees n mod 128.
[[noreturn]] inline void raiseUserTrap(std::uint8_t code) {
    throw BasicError{ErrorCode::UserTrap, static_cast<std::uint8_t>(code | 0x80),
                     ErrorOrigin::UserTrap};
}

[[noreturn]] inline void raiseBreak() {
    throw BasicError{ErrorCode::Stop, 0x8F, ErrorOrigin::BreakKey};
}

}  // namespace core
