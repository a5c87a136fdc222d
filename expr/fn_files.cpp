// The function forms that ask about files and disks: FILE, TYP, DISKFREE.
#include <algorithm>
#include <array>

#include "core/errors.h"
#include "expr/expr.h"
#include "expr/internal.h"
#include "expr/text.h"
#include "files/files.h"
#include "program/tokens.h"

namespace expr {

using core::ErrorCode;
using core::raise;
using program::Token;
using program::tokenByte;
using core::Machine;

namespace {

// A channel number for the file functions: 16 and above are out of bounds,
// and no file channel can be open in this build.
[[noreturn]] void noOpenFile(std::uint16_t channel) {
    if (channel >= 16) raise(ErrorCode::OutOfBounds);
    raise(ErrorCode::File);
}

}  // namespace

// FILE(name): whether a file of that name exists; FILE SIZE(n), FILE POS(n).
void fileFunction(Machine& m) {
    if (matchToken(m, tokenByte(Token::Size)) || matchToken(m, tokenByte(Token::Pos))) {
        expectOpenParen(m);
        noOpenFile(fetchUnsigned(m));
    }
    expectOpenParen(m);
    const FileNameText name = readFileName(m);
    expectCloseParen(m);
    nameFile(m, name, files::kNameFcb);
    const bool found = !m.host.listFiles(files::fcbName(m, files::kNameFcb)).empty();
    pushDecimal(m, found ? decimal::kOne : decimal::kZero);
}

void typFunction(Machine& m) { noOpenFile(popUnsigned(m)); }

// DISKFREE(d): the free bytes of drive d, 0 for the current drive.
void diskFreeFunction(Machine& m) {
    const std::uint16_t drive = popUnsigned(m);
    if (drive >= 16) raise(ErrorCode::Disk);
    const std::uint8_t which = drive == 0 ? m.host.currentDrive() : static_cast<std::uint8_t>(drive);
    if (!m.host.hasDrive(which)) raise(ErrorCode::Disk);
    pushDecimal(m, decimal::decimalFromInteger(static_cast<std::int64_t>(m.host.freeBytes(which))));
}

}  // namespace expr
