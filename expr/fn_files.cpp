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

// FILE(name): whether a file of that name exists; FILE SIZE(n), FILE POS(n).
// They leave FileChannel as it was.
void fileFunction(Machine& m) {
    const std::uint8_t b = peekToken(m);
    if (b == tokenByte(Token::Size) || b == tokenByte(Token::Pos)) {
        ++m.program.textPointer;
        expectOpenParen(m);
        const std::uint16_t channel = fetchUnsigned(m);
        expectCloseParen(m);
        if (channel >= files::kChannelCount) raise(ErrorCode::OutOfBounds);
        const auto n = static_cast<std::uint8_t>(channel);
        if (!files::channelOpen(m, n)) raise(ErrorCode::File);
        std::uint32_t value;
        if (b == tokenByte(Token::Size)) {
            files::syncAllSizes(m);
            value = files::logicalSize(m, n);
        } else {
            value = files::channelPosition(m, n);
        }
        pushDecimal(m, decimal::longToDecimal(value));
        return;
    }
    expectOpenParen(m);
    const FileNameText name = readFileName(m);
    expectCloseParen(m);
    nameFile(m, name, files::kNameFcb);
    pushDecimal(m, files::fileExists(m, files::kNameFcb) ? decimal::kOne : decimal::kZero);
}

// TYP(n): what the next record on channel n is; FileChannel stays.
void typFunction(Machine& m) {
    const std::uint16_t channel = popUnsigned(m);
    if (channel >= files::kChannelCount) raise(ErrorCode::OutOfBounds);
    const std::uint8_t saved = m.files.fileChannel;
    std::uint8_t type;
    try {
        type = files::recordType(m, static_cast<std::uint8_t>(channel));
    } catch (...) {
        m.files.fileChannel = saved;
        throw;
    }
    m.files.fileChannel = saved;
    pushDecimal(m, decimal::unsignedToDecimal(type));
}

// DISKFREE(d): the free bytes of drive d, 0 for the current drive, counted
// in whole clusters of 4 KB and at most 65,535 of them, as the drive
// reports them.
void diskFreeFunction(Machine& m) {
    constexpr std::uint64_t kClusterBytes = 8 * 512;
    constexpr std::uint64_t kMostClusters = 65535;
    const std::uint16_t drive = popUnsigned(m);
    if (drive >= 16) raise(ErrorCode::Disk);
    const std::uint8_t which = drive == 0 ? m.host.currentDrive() : static_cast<std::uint8_t>(drive);
    if (!m.host.hasDrive(which)) raise(ErrorCode::Disk);
    const std::uint64_t clusters = std::min(m.host.freeBytes(which) / kClusterBytes, kMostClusters);
    pushDecimal(m, decimal::multiplyDecimal(decimal::unsignedToDecimal(static_cast<std::uint16_t>(clusters)),
                                            decimal::unsignedToDecimal(kClusterBytes)).value);
}

}  // namespace expr
