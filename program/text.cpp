/*
 * Keeps the program text as a chain of records in ascending line number, each a length byte, a
 * number word, statement bytes and a CR, closed by an end marker. Searches walk the chain by
 * adding each length to the offset. Linking replaces the line number behind each reference with
 * the offset of its record, and unlinking turns the offsets back into numbers. The
 * referencesLinked flag tells which of the two the words hold, so anything that reads a reference
 * depends on it.
 */
#include <array>

#include "core/errors.h"
#include "program/program.h"
#include "program/reader.h"

namespace program {

using core::ErrorCode;
using core::raise;
using core::Machine;

// The end is kept twice, in the machine's field and as a word in the text itself; setting it here
// keeps the two equal.
void setProgramEnd(Machine& m, std::uint16_t end) {
    m.program.programEnd = end;
    setTextWord(m, kProgramEndWord, end);
}

void clearProgram(Machine& m) {
    setTextWord(m, kResidentStartWord, kFirstRecord);
    setText(m, kFirstRecord, kEndMarker);
    setProgramEnd(m, kFirstRecord);
    m.program.referencesLinked = false;
}

namespace {

// Walks records from `from` looking for `number`; unsigned comparison.
LineFound walkFrom(const Machine& m, std::uint16_t from, std::uint16_t number) {
    std::uint16_t r = from;
    for (;;) {
        std::uint8_t length = m.text(r);
        if (length == kEndMarker || length == 0) return {LineSearch::PastEnd, r};
        std::uint16_t n = m.textWord(static_cast<std::uint16_t>(r + 1));
        if (n == number) return {LineSearch::Found, r};
        // Numbers ascend, so the first higher one proves the line absent, and its record is where
        // the line would belong.
        if (n > number) return {LineSearch::NotFound, r};
        r = static_cast<std::uint16_t>(r + length);
        if (r < length) return {LineSearch::PastEnd, r};   // wrapped: damaged text
    }
}

// Every record's statement bytes, with literals and names stepped over, so
// that a callback sees each line-reference byte (0x9A or 0xFF) exactly once.
template <typename OnReference>
void scanReferences(Machine& m, OnReference onReference) {
    std::uint16_t r = kFirstRecord;
    for (;;) {
        const std::uint8_t length = m.text(r);
        // Four bytes are the least a record can have: length, number word and CR.
        if (length == kEndMarker || length < 4) return;
        const std::uint32_t end = std::uint32_t{r} + length - 1;   // the record's CR
        std::uint32_t p = std::uint32_t{r} + 3;
        while (p < end) {
            const std::uint8_t b = m.text(static_cast<std::uint16_t>(p));
            if (b == '"' || b == '\'') {
                ++p;
                while (p < end && m.text(static_cast<std::uint16_t>(p)) != b) ++p;
                ++p;
            } else if (core::isLetter(b)) {
                // The byte after a name's letter is skipped with it, since its value could equal a
                // reference byte; one that ends the statement is left to be read.
                p += endsStatement(m.text(static_cast<std::uint16_t>(p + 1))) ? 1 : 2;
            } else if (b == kLineRef || b == kUnresolvedRef) {
                // The whole word must lie before the CR: with a record at 0x200 of length 7, end
                // is 0x206 and a reference at 0x203 just fits.
                if (p + 2 < end) onReference(static_cast<std::uint16_t>(p));
                p += 3;
            } else {
                ++p;
            }
        }
        r = static_cast<std::uint16_t>(r + length);
    }
}

}  // namespace

LineFound findLine(const Machine& m, std::uint16_t number) { return walkFrom(m, kFirstRecord, number); }

std::optional<std::uint16_t> lineContaining(const Machine& m, std::uint16_t position) {
    if (position <= kFirstRecord) return std::nullopt;
    std::uint16_t r = kFirstRecord;
    for (;;) {
        std::uint8_t length = m.text(r);
        if (length == kEndMarker || length == 0) return std::nullopt;
        // A record at 0x200 of length 10 answers for 0x201 to 0x20A, so a position just past its
        // CR still belongs to it and not to the next line.
        if (position <= std::uint32_t{r} + length) return m.textWord(static_cast<std::uint16_t>(r + 1));
        if (std::uint32_t{r} + length > 0xFFFF) return std::nullopt;
        r = static_cast<std::uint16_t>(r + length);
    }
}

std::uint16_t resolveLineReference(const Machine& m, std::uint16_t word) {
    if (m.program.referencesLinked) return word;
    LineFound found = findLine(m, word);
    if (found.result != LineSearch::Found) raise(ErrorCode::LineNumber);
    return found.record;
}

void linkProgram(Machine& m) {
    if (m.program.referencesLinked) return;
    // An index of every 32nd record shortens each search to a short walk.
    std::array<std::uint16_t, 2048> index{};
    std::size_t count = 0;
    std::size_t ordinal = 0;
    for (std::uint16_t r = kFirstRecord;;) {
        std::uint8_t length = m.text(r);
        if (length == kEndMarker || length < 4) break;
        // Records of at least 4 bytes in 64 KB number at most 16384, which needs 512 entries, so
        // the index does not fill up.
        if (ordinal++ % 32 == 0 && count < index.size()) index[count++] = r;
        if (std::uint32_t{r} + length > 0xFFFF) break;
        r = static_cast<std::uint16_t>(r + length);
    }
    auto find = [&](std::uint16_t number) {
        std::uint16_t from = kFirstRecord;
        for (std::size_t i = 0; i < count; ++i) {
            if (m.textWord(static_cast<std::uint16_t>(index[i] + 1)) > number) break;
            from = index[i];
        }
        return walkFrom(m, from, number);
    };
    std::optional<std::uint16_t> lastUnresolved;
    scanReferences(m, [&](std::uint16_t p) {
        if (m.text(p) != kLineRef) return;
        const std::uint16_t word = static_cast<std::uint16_t>(p + 1);
        LineFound found = find(m.textWord(word));
        if (found.result == LineSearch::Found) {
            setTextWord(m, word, found.record);
        } else {
            // The number stays in place behind the changed byte, which lets unlinkProgram tell it
            // from a record offset.
            setText(m, p, kUnresolvedRef);
            lastUnresolved = p;
        }
    });
    // Must be set before the failure path, because unlinkProgram returns at once while it is
    // false.
    m.program.referencesLinked = true;
    if (lastUnresolved) {
        m.context.statementStart = *lastUnresolved;
        unlinkProgram(m);
        raise(ErrorCode::LineNumber);
    }
}

void unlinkProgram(Machine& m) {
    if (!m.program.referencesLinked) return;
    scanReferences(m, [&](std::uint16_t p) {
        const std::uint16_t word = static_cast<std::uint16_t>(p + 1);
        if (m.text(p) == kUnresolvedRef) {
            setText(m, p, kLineRef);
        } else {
            // The word leads to a record, whose number lies one byte in: 0x0200 is replaced by the
            // word at 0x0201. Records must therefore still lie where linking found them, so unlink
            // before moving text.
            setTextWord(m, word, m.textWord(static_cast<std::uint16_t>(m.textWord(word) + 1)));
        }
    });
    m.program.referencesLinked = false;
}

void unexpectedToken() { raise(ErrorCode::Syntax); }

}  // namespace program
