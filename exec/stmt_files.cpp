// The file statements: OPEN, CLOSE, WRITE, READ #, CREATE, ERASE, RENAME,
// FILE SIZE and FILE POS, NOMARK, DIR.
#include <algorithm>
#include <array>

#include "console/console.h"
#include "core/bytes.h"
#include "exec/arguments.h"
#include "exec/statements.h"
#include "expr/expr.h"
#include "expr/text.h"
#include "files/files.h"
#include "program/program.h"
#include "program/reader.h"
#include "program/tokens.h"
#include "vars/vars.h"

namespace exec {

using core::ErrorCode;
using core::Machine;
using core::raise;
using program::Token;
using program::tokenByte;

namespace {

// Where RENAME parses its second name before it joins NameFCB: a name parsed
// in place would clear the bytes after it, which are the command tail's.
constexpr std::uint16_t kScratchFcb = files::kFileRecords - 0x30;
// Sixteen bytes past the first name, so both names lie in the one control block. RENAME copies 12
// bytes here, offsets 0x10 to 0x1B.
constexpr std::uint16_t kSecondName = files::kNameFcb + 0x10;

// Reads "#" and the channel number. The full 16-bit number is checked before it is narrowed: 257
// cut to a byte first would pass for channel 1.
std::uint8_t channelAfterHash(Machine& m) {
    program::expectToken(m, '#');
    const std::uint16_t channel = expr::fetchChannel(m);
    files::requireOpenChannel(m, channel);
    return static_cast<std::uint8_t>(channel);
}

// Shared by the "%" item of READ # and WRITE # and by FILE POS. The position is evaluated first,
// so an error in the expression leaves the file's position as it was. setPosition is handed no
// channel, so the right one must already be current in the machine's state.
void positionItem(Machine& m, std::uint8_t channel) {
    const std::uint32_t position = expr::fetchLong(m);
    files::syncSize(m, channel);
    files::setPosition(m, position);
}

// A raw pointer into the machine's memory, with no length attached: the caller must bound its
// access by the string's length or capacity.
std::uint8_t* hostBytes(Machine& m, const vars::StringRef& s) {
    return m.space.data(vars::linearOf(m, s.area, s.data));
}

// Reads a string record, keeping what fits. The excess is still skipped, so that the next item
// starts at the next record: length 10 into capacity 6 reads 6 bytes, skips 4 and sets the length
// to 6.
void readStringRecordInto(Machine& m, const vars::StringRef& target) {
    const std::uint16_t length = files::readStringHeader(m);
    const std::uint16_t kept = std::min(length, target.capacity);
    files::readBytes(m, std::span<std::uint8_t>(hostBytes(m, target), kept));
    files::skipBytes(m, static_cast<std::uint32_t>(length - kept));
    // A slice shares the length word of its whole string, so it stays untouched; a record shorter
    // than the slice replaces only its first bytes.
    if (!target.slice) m.setVarWord(target.lengthWord, kept);
}

// Reads one item, its form chosen by the first byte: "%" moves the position, "&" takes raw bytes,
// the at sign takes a 16-bit word, and a plain name takes a typed record. The prefix is stepped
// over before the target is parsed.
void readItem(Machine& m, std::uint8_t channel) {
    const std::uint8_t b = program::peekToken(m);
    if (b == '%') {
        ++m.program.textPointer;
        positionItem(m, channel);
        return;
    }
    if (b == '&') {
        ++m.program.textPointer;
        const vars::VariableReference target = vars::readVariableReference(m);
        if (target.isString()) {
            // Raw bytes carry no header, so the count is the string's present length, which the
            // read does not change. The program must give the string its length beforehand.
            files::readBytes(m, std::span<std::uint8_t>(hostBytes(m, target.string), target.string.length));
        } else {
            expr::assignNumber(m, target, decimal::unsignedToDecimal(files::readByte(m)));
        }
        return;
    }
    if (b == program::kAtSign) {
        ++m.program.textPointer;
        const vars::VariableReference target = vars::readVariableReference(m);
        if (target.isString()) raise(ErrorCode::Type);
        // Low byte first, in two separate statements, because the operands of "|" have no fixed
        // order of evaluation. Bytes 0x34, 0x12 give 0x1234, or 4660.
        const std::uint8_t low = files::readByte(m);
        const std::uint8_t high = files::readByte(m);
        expr::assignNumber(m, target, decimal::unsignedToDecimal(static_cast<std::uint16_t>(low | (high << 8))));
        return;
    }
    if (!core::isLetter(b)) raise(ErrorCode::Syntax);
    // A plain numeric scalar, the commonest target, through the lookup
    // cache as a FOR's counter is found.
    const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(m.program.textPointer + 1));
    if ((attribute & (vars::kStringName | vars::kFunctionName | vars::kParenFollows)) == 0 &&
        vars::namesVariable(attribute)) {
        // The text pointer must still be at the letter here. The target is found before the record
        // is read, so an error in the name takes nothing from the file.
        const std::uint16_t number = expr::numericTarget(m);
        expr::setVariableNumber(m, number, files::readNumberRecord(m));
        return;
    }
    const vars::VariableReference target = vars::readVariableReference(m);
    if (target.isString()) {
        readStringRecordInto(m, target.string);
    } else {
        expr::assignNumber(m, target, files::readNumberRecord(m));
    }
}

// What an item tells writeStatement: Place goes on to the next item and a mark after the last,
// None ends the statement with no mark.
enum class Mark : std::uint8_t { Place, None };

// In raw form only the low byte goes out, so 300 is written as 44; a number that fails the
// conversion raises before anything is written.
void writeNumber(Machine& m, const decimal::Decimal& number, bool raw) {
    if (raw) {
        const decimal::UnsignedResult r = decimal::decimalToUnsigned(number);
        expr::raiseOnStatus(r.status);
        files::putByte(m, static_cast<std::uint8_t>(r.value));
    } else {
        files::writeNumberRecord(m, number);
    }
}

// Writes one item, with the same prefixes as readItem, so what one writes the other can read back.
Mark writeItem(Machine& m, std::uint8_t channel) {
    const std::uint8_t b = program::peekToken(m);
    if (b == '%') {
        ++m.program.textPointer;
        positionItem(m, channel);
        return Mark::Place;
    }
    if (b == tokenByte(Token::NoMark)) {
        ++m.program.textPointer;
        // This has to be the last item: writeStatement returns without looking for a comma, and
        // one left in the text is a Syntax error when the statement loop advances.
        return Mark::None;
    }
    if (b == program::kAtSign) {
        ++m.program.textPointer;
        const std::uint16_t value = expr::fetchUnsigned(m);
        // Low byte first, the order in which readItem joins them.
        files::putByte(m, static_cast<std::uint8_t>(value));
        files::putByte(m, static_cast<std::uint8_t>(value >> 8));
        return Mark::Place;
    }
    const bool raw = b == '&';
    if (raw) ++m.program.textPointer;
    // A shortcut past the general evaluation; numbers from either route end in writeNumber.
    if (numericHead(m)) {
        writeNumber(m, expr::numericValue(m), raw);
        return Mark::Place;
    }
    const expr::AnyValue value = expr::evaluateAny(m);
    if (value.isString()) {
        const auto bytes = vars::bytesOf(m, value.where);
        if (raw) files::writeBytes(m, bytes);
        else files::writeStringRecord(m, bytes);
    } else {
        writeNumber(m, expr::numberAt(m, value.where), raw);
    }
    return Mark::Place;
}

// Whether a directory search finds the name; "File" when it must.
void requireExisting(Machine& m, std::uint16_t fcb) {
    if (!files::fileExists(m, fcb)) raise(ErrorCode::File);
}

void changeDirectory(Machine& m) {
    program::expectToken(m, tokenByte(Token::Equal));
    const vars::StringLocation path = expr::evaluateStringValue(m);
    const auto bytes = vars::bytesOf(m, path);
    // The path reaches the drive ended by a 0 byte, so one inside it ends it.
    const std::string text(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0));
    // With version 0 the statement is still parsed and evaluated, but changes nothing.
    if (m.run.dosVersion == 0) return;
    if (m.host.changeDirectory(files::currentDrive(m), text) != host::HostStatus::Ok) raise(ErrorCode::Disk);
}

// Prints a space-padded name field up to its first space, dropping bit 7 of each character.
// Setting 0x20 turns capitals into small letters: "T" (0x54) becomes "t" (0x74).
void writeField(Machine& m, std::span<const char> field, std::uint8_t setBits) {
    for (std::size_t i = 0; i < field.size() && field[i] != ' '; ++i)
        console::putChar(m, static_cast<std::uint8_t>((field[i] & 0x7F) | setBits));
}

}  // namespace

Flow openStatement(Machine& m) {
    program::expectToken(m, '#');
    const std::uint16_t channel = expr::fetchUnsigned(m);
    // Checked before the casts below, which would turn 256 into channel 0.
    if (channel >= files::kChannelCount) raise(ErrorCode::OutOfBounds);
    program::expectComma(m);
    if (files::channelOpen(m, static_cast<std::uint8_t>(channel))) raise(ErrorCode::File);
    expr::nameFile(m, expr::readFileName(m), files::kNameFcb);
    files::openChannel(m, static_cast<std::uint8_t>(channel));
    return Flow::Next;
}

// Sizes are synchronised before either form closes anything. Closing a channel that is not open
// does nothing and raises no error.
Flow closeStatement(Machine& m) {
    files::syncAllSizes(m);
    if (program::atEndOfStatement(m)) {
        files::closeAllChannels(m);
        return Flow::Next;
    }
    program::expectToken(m, '#');
    const std::uint16_t channel = expr::fetchUnsigned(m);
    if (files::selectFileChannel(m, channel) == files::ChannelState::Open)
        files::closeChannel(m, static_cast<std::uint8_t>(channel));
    return Flow::Next;
}

// Three forms: alone it flushes everything, with only a channel it flushes that file, and with
// items it writes them. The comma after the channel is optional.
Flow writeStatement(Machine& m) {
    if (program::atEndOfStatement(m)) {
        files::flushAll(m);
        return Flow::Next;
    }
    const std::uint8_t channel = channelAfterHash(m);
    if (program::atEndOfStatement(m)) {
        files::flushFile(m, channel);
        return Flow::Next;
    }
    m.files.readMode = 0;
    (void)program::matchComma(m);
    do {
        if (writeItem(m, channel) == Mark::None) return Flow::Next;
    } while (program::matchComma(m));
    // Reached once, after the last item, even when that item only moved the position.
    files::placeMark(m);
    return Flow::Next;
}

// Items are stored as they are read, so an error part way leaves the earlier targets with their
// new values.
Flow readFileStatement(Machine& m) {
    const std::uint8_t channel = channelAfterHash(m);
    m.files.readMode = 1;
    (void)program::matchComma(m);
    do {
        readItem(m, channel);
    } while (program::matchComma(m));
    return Flow::Next;
}

// Makes the file and closes it at once; no channel is taken, and the program needs OPEN to use it.
Flow createStatement(Machine& m) {
    expr::nameFile(m, expr::readFileName(m), files::kNameFcb);
    if (files::fileExists(m, files::kNameFcb)) raise(ErrorCode::File);
    const host::OpenResult created = m.host.createFile(files::fcbName(m, files::kNameFcb));
    if (created.status != host::HostStatus::Ok) files::raiseDisk(m);
    m.host.closeFile(created.handle);
    return Flow::Next;
}

Flow eraseStatement(Machine& m) {
    expr::nameFile(m, expr::readFileName(m), files::kNameFcb);
    requireExisting(m, files::kNameFcb);
    // Done before the delete, so that no channel is left open on a file that is gone.
    files::closeChannelsOn(m, files::kNameFcb);
    // A delete the host refuses (a read-only directory) is not reported as
    // done.
    if (m.host.removeFile(files::fcbName(m, files::kNameFcb)) == host::HostStatus::IoError) files::raiseDisk(m);
    return Flow::Next;
}

Flow renameStatement(Machine& m) {
    expr::nameFile(m, expr::readFileName(m), files::kNameFcb);
    requireExisting(m, files::kNameFcb);
    program::expectComma(m);
    expr::nameFile(m, expr::readFileName(m), kScratchFcb);
    // The first name's drive replaces the second's, whatever was typed: a rename stays on one
    // drive, and the existence check below searches there.
    m.setData(kScratchFcb, m.data(files::kNameFcb));
    // Twelve bytes: the drive, eight of name and three of extension.
    for (std::uint16_t i = 0; i < 12; ++i)
        m.setData(static_cast<std::uint16_t>(kSecondName + i), m.data(static_cast<std::uint16_t>(kScratchFcb + i)));
    if (files::fileExists(m, kSecondName)) raise(ErrorCode::File);
    const host::HostStatus status =
        m.host.renameFile(files::fcbName(m, files::kNameFcb), files::fcbName(m, kSecondName));
    if (status == host::HostStatus::IoError) files::raiseDisk(m);
    return Flow::Next;
}

// The channel is checked before "=" and the value are read, so a closed channel is reported first.
Flow fileStatement(Machine& m) {
    const std::uint8_t which = program::nextToken(m);
    if (which != tokenByte(Token::Size) && which != tokenByte(Token::Pos)) raise(ErrorCode::Syntax);
    program::expectOpenParen(m);
    const std::uint16_t channel = expr::fetchUnsigned(m);
    program::expectCloseParen(m);
    files::requireOpenChannel(m, channel);
    program::expectToken(m, tokenByte(Token::Equal));
    const auto n = static_cast<std::uint8_t>(channel);
    if (which == tokenByte(Token::Pos)) {
        positionItem(m, n);
    } else {
        files::setFileSize(m, n, expr::fetchLong(m));
    }
    return Flow::Next;
}

Flow nomarkStatement(Machine& m) {
    m.files.marksOff = expr::evaluateCondition(m) ? 1 : 0;
    return Flow::Next;
}

Flow dirStatement(Machine& m) {
    if (program::matchToken(m, '$')) {
        changeDirectory(m);
        return Flow::Next;
    }
    console::freshLine(m);
    (void)exec::selectChannel(m);
    std::uint8_t drive = files::currentDrive(m);
    std::array<std::uint8_t, 3> filter{' ', ' ', ' '};
    bool filtered = false;
    if (!program::atEndOfStatement(m)) {
        do {
            const expr::AnyValue value = expr::evaluateAny(m);
            if (value.isString()) {
                const auto bytes = vars::bytesOf(m, value.where);
                filtered = !bytes.empty();
                files::parseExtensionField(bytes, filter);
                // A string ends the list, since the comma test is skipped. An empty one leaves the
                // listing unfiltered.
                break;
            }
            const decimal::UnsignedResult r = decimal::decimalToUnsigned(expr::numberAt(m, value.where));
            expr::raiseOnStatus(r.status);
            // Zero keeps the drive chosen so far.
            if (r.value != 0) drive = static_cast<std::uint8_t>(r.value);
        } while (program::matchComma(m));
    }
    host::DosName pattern;
    pattern.drive = drive;
    pattern.name.fill('?');
    pattern.extension.fill('?');
    // A full name with dot and extension takes 12 columns, so 15 leaves a gap of 3; without the
    // extension 8 columns in 11 leave the same.
    std::uint8_t zone = 15;
    if (filtered) {
        zone = 11;
        std::copy(filter.begin(), filter.end(), pattern.extension.begin());
    }
    m.setData(files::kNameFcb, drive);
    for (std::uint16_t i = 0; i < 8; ++i) m.setData(static_cast<std::uint16_t>(files::kNameFcb + 1 + i), '?');
    for (std::uint16_t i = 0; i < 3; ++i)
        m.setData(static_cast<std::uint16_t>(files::kNameFcb + 9 + i), static_cast<std::uint8_t>(pattern.extension[i]));
    m.setData(files::kNameFcb + 12, 0);
    console::freshLine(m);
    for (const host::DirectoryEntry& entry : m.host.listFiles(pattern)) {
        const std::uint8_t column = m.console.column[m.console.currentChannel & 15];
        if (column != 0) {
            // The next multiple of the zone, strictly past the column: 8 gives 15, and 15 gives
            // 30. The limit of 70 allows five names a line at zone 15, starting at 0 to 60, and
            // seven at zone 11.
            const unsigned next = column + zone - column % zone;
            if (next >= 70) console::newLine(m);
            else console::tabTo(m, static_cast<std::uint8_t>(next));
        }
        writeField(m, entry.name.name, 0);
        if (!filtered && entry.name.extension[0] != ' ') {
            console::putChar(m, '.');
            writeField(m, entry.name.extension, 0x20);
        }
    }
    console::newLine(m);
    return Flow::Next;
}

}  // namespace exec
