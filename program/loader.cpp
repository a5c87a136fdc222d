#include <memory>
#include <span>

#include "core/errors.h"
#include "files/files.h"
#include "program/program.h"
#include "program/scramble.h"

namespace program {

using core::ErrorCode;
using core::raise;
using core::Machine;

namespace {

constexpr std::uint8_t kPrint = tokenByte(Token::Print);
constexpr std::uint8_t kQuestion = tokenByte(Token::Question);
constexpr std::uint8_t kNext = tokenByte(Token::Next);
constexpr std::uint8_t kFn = tokenByte(Token::Fn);
constexpr std::uint8_t kOpenParen = tokenByte(Token::OpenParen);


// Converts the records read at r into program text for offsets from w on.
// The text is built in a buffer of its own and copied into place when it is
// whole: converted in place, 512 bytes below the file, a program whose names
// gain more attribute bytes than it loses blanks would overtake its own
// unread text, though its converted form fits the segment many times over.
class Converter {
public:
    Converter(Machine& m, std::uint32_t r, std::uint32_t w, std::uint32_t end)
        : m(m), r(r), w(w), start(w), end(end), out(std::make_unique_for_overwrite<std::uint8_t[]>(0x10000 - w)) {}

    void run() {
        for (;;) {
            if (peek() == kEndMarker) {
                put(kEndMarker);
                break;
            }
            convertRecord();
        }
        const auto length = static_cast<std::uint32_t>(w - start);
        m.memory.fitProgramBlock(length);
        m.space.write(m.memory.programBase() + start, out.get(), length);
        textChanged(m);
        setProgramEnd(m, static_cast<std::uint16_t>(w - 1));
    }

private:
    [[nodiscard]] std::uint8_t peek(std::uint32_t ahead = 0) const {
        if (r + ahead >= end) raise(ErrorCode::Loading);
        return m.text(static_cast<std::uint16_t>(r + ahead));
    }
    std::uint8_t take() {
        std::uint8_t b = peek();
        ++r;
        return b;
    }
    // The text, its end marker included, must end below the segment's last
    // byte, where the record check and the block's growth can reach it.
    void put(std::uint8_t b) {
        if (w >= 0xFFFF) raise(ErrorCode::Translator);
        out[w++ - start] = b;
    }
    void setLength(std::uint32_t at, std::uint8_t length) { out[at - start] = length; }

    std::uint8_t attributeAfterName() {
        std::uint8_t attribute = 0x0F;
        if (r < end && core::isDigit(peek())) attribute = static_cast<std::uint8_t>(take() - '0');
        if (r < end && peek() == '$') {
            take();
            attribute |= 0x80;
        }
        if (r < end && peek() == kOpenParen) {
            take();
            attribute |= 0x20;
        }
        return attribute;
    }

    // A '%' in a print list starts a format item unless a string expression
    // follows: a quote, a token, or a string variable's name. A '$' there is
    // the format's currency flag ("%$8F2"): no string expression starts with
    // it, and taking it for one would make the item's letter a name.
    [[nodiscard]] bool startsFormatItem() const {
        std::uint32_t i = 0;
        auto at = [&](std::uint32_t k) -> std::uint8_t { return r + k < end ? m.text(static_cast<std::uint16_t>(r + k)) : kCR; };
        while (at(i) != kCR && at(i) <= 0x20) ++i;
        std::uint8_t b = at(i);
        if (b == '"' || b == '\'' || b >= kFirstToken) return false;
        if (core::isLetter(b)) {
            if (at(i + 1) == '$') return false;
            if (core::isDigit(at(i + 1)) && at(i + 2) == '$') return false;
        }
        return true;
    }

    void convertRecord() {
        const std::uint32_t first = w;
        put(take());   // the length, provisionally
        put(take());
        put(take());
        int state = 0;
        for (;;) {
            const std::uint8_t b = take();
            if (b == kCR) {
                put(b);
                break;
            }
            if (b <= 0x20) continue;
            if (b == kRem) {
                put(b);
                for (;;) {
                    std::uint8_t c = take();
                    if (c == kLineRef) {
                        take();
                        take();
                    } else if (c == kCR) {
                        break;
                    }
                }
                put(kCR);
                break;
            }
            if (b == '"' || b == '\'') {
                put(b);
                bool endOfRecord = false;
                for (;;) {
                    std::uint8_t c = take();
                    put(c);
                    if (c == b) break;
                    if (c == kCR) {
                        endOfRecord = true;
                        break;
                    }
                }
                if (endOfRecord) break;
                continue;
            }
            if (b == kLineRef) {
                put(b);
                put(take());
                put(take());
                state = 0;
                continue;
            }
            if (b == kNext) {
                put(b);
                while (peek() != kSeparator && peek() != kCloseBracket && peek() != kCR) take();
                continue;
            }
            bool verbatim = false;
            switch (state) {
            case 0:
                if (b == kPrint || b == kQuestion) { state = 3; verbatim = true; }
                else if (b == '.' || core::isDigit(b)) { state = 1; verbatim = true; }
                break;
            case 1:
                if (b == 'E') { state = 0; verbatim = true; }
                else if (b == '.' || core::isDigit(b)) verbatim = true;
                else state = 0;
                break;
            case 3:
                if (b == '%' && startsFormatItem()) { state = 4; verbatim = true; }
                else if (b == kSeparator || b == kElse) { state = 0; verbatim = true; }
                break;
            default:   // inside a format item
                if (b == ',') state = 3;
                else if (b == kSeparator || b == kElse) state = 0;
                verbatim = true;
                break;
            }
            if (verbatim) {
                put(b);
            } else if (b == kFn && r < end && core::isLetter(peek())) {
                put(take());
                put(static_cast<std::uint8_t>(attributeAfterName() | 0x40));
            } else if (core::isLetter(b)) {
                put(b);
                put(attributeAfterName());
            } else {
                put(b);
            }
        }
        const std::uint32_t length = w - first;
        if (length > 255) raise(ErrorCode::Translator);
        setLength(first, static_cast<std::uint8_t>(length));
    }

    Machine& m;
    std::uint32_t r;
    std::uint32_t w;
    const std::uint32_t start;
    const std::uint32_t end;
    // Only what the conversion writes is ever read back: left uncleared, the
    // buffer's untouched pages cost a run nothing.
    std::unique_ptr<std::uint8_t[]> out;
};

}  // namespace

std::uint16_t checkRecords(Machine& m, std::uint16_t from, std::uint32_t limit) {
    std::uint32_t p = from;
    for (;;) {
        const std::uint8_t length = p < limit ? m.text(static_cast<std::uint16_t>(p)) : 0;
        if (length == kEndMarker && p < limit) return static_cast<std::uint16_t>(p);
        if (length == 0 || p + length > 0xFFFF || p + length > limit ||
            m.text(static_cast<std::uint16_t>(p + length - 1)) != kCR) {
            const std::uint16_t cut = m.run.mergeMode ? kFirstRecord : static_cast<std::uint16_t>(std::min<std::uint32_t>(p, 0xFFFF));
            setText(m, cut, kEndMarker);
            setProgramEnd(m, cut);
            raise(ErrorCode::Loading);
        }
        p += length;
    }
}

void loadProgramFile(Machine& m) {
    std::uint16_t load = m.run.loadAddress;
    const std::uint32_t size = m.files.programFileSize;
    files::readProgramFile(m, load);
    std::uint32_t end = std::uint32_t{load} + size;
    std::span<std::uint8_t> image(m.space.data(m.memory.programBase() + load), size);
    if (auto header = readScrambleHeader(image)) {
        std::span<std::uint8_t> body = image.subspan(kScrambleHeaderSize);
        unscrambleBytes(body.first(std::min<std::size_t>(header->count, body.size())), header->seed);
        load = static_cast<std::uint16_t>(load + kScrambleHeaderSize);
    }
    textChanged(m);   // the file's bytes came in bulk, and were unscrambled in place
    checkRecords(m, load, end);
    Converter(m, load, m.program.programEnd, end).run();
}

void putLinesInOrder(Machine& m) {
    const std::uint32_t base = m.memory.programBase();
    auto removeRecord = [&](std::uint16_t at) {
        const std::uint8_t length = m.text(at);
        m.space.move(base + at, base + at + length, m.program.programEnd + 1u - (at + length));
        setProgramEnd(m, static_cast<std::uint16_t>(m.program.programEnd - length));
    };
    std::uint32_t previous = 0;
    std::uint16_t r = kFirstRecord;
    while (m.text(r) != kEndMarker) {
        const std::uint8_t length = m.text(r);
        const std::uint16_t number = m.textWord(static_cast<std::uint16_t>(r + 1));
        if (r == kFirstRecord || number > previous) {
            previous = number;
            if (length == 4) removeRecord(r);
            else r = static_cast<std::uint16_t>(r + length);
            continue;
        }
        // Out of order, or a repeated number: R replaces the resident line of
        // its number, or is inserted before the first greater one.
        previous = number;
        m.space.move(base + kScratchRecord, base + r, length);
        removeRecord(r);
        LineFound found = findLine(m, number);
        if (found.result == LineSearch::Found) removeRecord(found.record);
        const std::uint16_t place = found.record;
        if (length == 4) {
            r = place;
            continue;
        }
        m.space.move(base + place + length, base + place, m.program.programEnd + 1u - place);
        m.space.move(base + place, base + kScratchRecord, length);
        setProgramEnd(m, static_cast<std::uint16_t>(m.program.programEnd + length));
        r = static_cast<std::uint16_t>(place + length);
    }
}

}  // namespace program
