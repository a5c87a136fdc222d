#include "console/editor.h"

#include <algorithm>
#include <array>

#include "console/console.h"
#include "core/errors.h"

namespace console {

using core::Machine;

namespace {

constexpr std::uint8_t kCR = 0x0D;
constexpr std::uint8_t kLF = 0x0A;
constexpr std::uint8_t kBS = 0x08;
constexpr std::uint8_t kFullRoom = 255;
constexpr std::uint8_t kMaxSkips = 9;
constexpr unsigned kScreenWidth = 80;

bool isWordCharacter(std::uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// What one stored byte records. Characters keep their own value (a typed
// byte of 0x80-0xFF stays what it was) and say apart where they came from,
// so that nothing typed or copied is ever taken for a mark.
enum class Kind : std::uint8_t { Typed, Copied, Toggle, Skip };

class LineEditor {
public:
    explicit LineEditor(Machine& m) : m_(m), m_template(m.editor.templateText) { restart(); }

    std::size_t run() {
        for (;;) {
            const std::uint8_t k = key();
            if (k == kCR) return finish();
            handle(k);
        }
    }

private:
    // The auxiliary input's end reads as Ctrl-Z, which the editor would
    // refuse for ever: a line that cannot end is stopped as at a pipe's end.
    std::uint8_t key() {
        const std::uint8_t k = readKey(m_, m_.console.currentChannel);
        if ((m_.console.currentChannel & 7) == 2 && m_.console.auxInputEnded) inputEnded(m_);
        return k;
    }

    void handle(std::uint8_t k) {
        if (k >= 0x20 && k != 0x7F) return ordinary(k);
        switch (k) {
        case kLF: return ordinary(k);
        case 0x7F:
        case kBS: return erase();
        case 0x01: (void)copyOne(); return;
        case 0x07: return copyRest();
        case 0x04:
        case 0x13: return copyUpTo(key());
        case 0x18: return skipUpTo(key());
        case 0x1A: (void)skipOne(); return;
        case 0x11: return copyWord();
        case 0x17: return eraseWord();
        case 0x05:
        case 0x19: (void)toggleInsert(); return;
        case 0x0E: return newTemplate();
        case 0x02: appendRest(); return newTemplate();
        case 0x06:
            appendRest();
            newTemplate();
            return copyRest();
        case 0x12:
            putChar(m_, '^');
            newLine(m_);
            return restart();
        default: return beep(m_);
        }
    }

    void restart() {
        m_length = 0;
        m_pointer = 0;
        m_insert = false;
        m_room = kFullRoom;
        m_lastAdvanceRoom = 0;
    }

    [[nodiscard]] bool atTemplateEnd() const { return m_template[m_pointer] == kCR; }

    // Stores without any echo (marks, and the byte a partly undone skip
    // leaves); the caller has checked the room.
    void put(std::uint8_t value, Kind kind) {
        m_values[m_length] = value;
        m_kinds[m_length] = kind;
        ++m_length;
        --m_room;
    }

    bool store(std::uint8_t c, Kind kind, bool consuming) {
        if (m_room == 1) {
            beep(m_);
            return false;
        }
        if (consuming && !atTemplateEnd()) {
            ++m_pointer;
            m_lastAdvanceRoom = m_room;
        }
        put(c, kind);
        echo(c);
        return true;
    }

    void echo(std::uint8_t c) {
        if (c == kLF) {
            m_.editor.columnRing[m_.editor.ringIndex] = column();
            m_.editor.ringIndex = (m_.editor.ringIndex + 1) & 31;
            putChar(m_, kLF);
            putChar(m_, kCR);
            return;
        }
        putChar(m_, c);
    }

    std::uint8_t& column() { return m_.console.column[m_.console.currentChannel & 15]; }

    void ordinary(std::uint8_t c) { (void)store(c, Kind::Typed, !m_insert); }

    bool copyOne() {
        if (atTemplateEnd()) {
            beep(m_);
            return false;
        }
        return store(m_template[m_pointer], Kind::Copied, true);
    }

    void copyRest() {
        if (m_insert && !toggleInsert()) return;
        if (!copyOne()) return;
        while (!atTemplateEnd()) {
            if (!copyOne()) return;
        }
    }

    // Where the character k next stands in the template, after the one at the
    // pointer; letters match in either case.
    [[nodiscard]] std::optional<std::size_t> find(std::uint8_t k) const {
        if (atTemplateEnd()) return std::nullopt;
        for (std::size_t i = m_pointer + 1; m_template[i] != kCR; ++i) {
            const std::uint8_t t = m_template[i];
            if (t == k || (t >= 0x41 && (t ^ k) == 0x20)) return i;
        }
        return std::nullopt;
    }

    void copyUpTo(std::uint8_t k) {
        const auto found = find(k);
        if (!found) return beep(m_);
        while (m_pointer != *found) {
            if (!copyOne()) return;
        }
    }

    void skipUpTo(std::uint8_t k) {
        const auto found = find(k);
        if (!found) return beep(m_);
        while (m_pointer != *found) {
            if (!skipOne()) return;
        }
    }

    // A skip refused for lack of room keeps the template character skipped.
    bool skipOne() {
        if (atTemplateEnd()) {
            beep(m_);
            return false;
        }
        ++m_pointer;
        putChar(m_, '%');
        if (m_length > 0 && m_kinds[m_length - 1] == Kind::Skip && m_values[m_length - 1] < kMaxSkips) {
            ++m_values[m_length - 1];
            return true;
        }
        if (m_room == 1) {
            beep(m_);
            return false;
        }
        put(1, Kind::Skip);
        return true;
    }

    void copyWord() {
        std::uint8_t copied = 0;
        do {
            if (!copyOne()) return;
            copied = m_values[m_length - 1];
        } while (isWordCharacter(copied));
        while (!isWordCharacter(m_template[m_pointer])) {
            if (!copyOne()) return;
        }
    }

    [[nodiscard]] bool lastIsWordCharacter() const {
        const Kind kind = m_kinds[m_length - 1];
        return (kind == Kind::Typed || kind == Kind::Copied) && isWordCharacter(m_values[m_length - 1]);
    }

    void eraseWord() {
        if (m_length == 0) return beep(m_);
        while (!lastIsWordCharacter()) {
            erase();
            if (m_length == 0) return beep(m_);
        }
        while (m_length > 0 && lastIsWordCharacter()) erase();
    }

    bool toggleInsert() {
        if (m_room == 1) {
            beep(m_);
            return false;
        }
        put(0, Kind::Toggle);
        m_insert = !m_insert;
        putChar(m_, m_insert ? '<' : '>');
        return true;
    }

    void erase() {
        if (m_length == 0) return beep(m_);
        --m_length;
        ++m_room;
        const std::uint8_t b = m_values[m_length];
        const Kind kind = m_kinds[m_length];
        eraseEcho();
        if (kind == Kind::Toggle) {
            m_insert = !m_insert;
            return;
        }
        if (m_pointer == 0) return;
        --m_pointer;
        if (kind == Kind::Copied) return;
        if (kind == Kind::Skip) {
            if (b > 1) put(static_cast<std::uint8_t>(b - 1), Kind::Skip);
            return;
        }
        ++m_pointer;
        if (m_insert) return;
        if (!atTemplateEnd() || m_room == m_lastAdvanceRoom) --m_pointer;
    }

    // At column 0 the erased byte was a line feed: the cursor goes back to
    // where it was typed, on a screen whose backspace at the left edge moves
    // to the end of the line above.
    void eraseEcho() {
        if (column() != 0) return printText(m_, kRuboutSequence);
        m_.editor.ringIndex = (m_.editor.ringIndex - 1) & 31;
        const std::uint8_t p = m_.editor.columnRing[m_.editor.ringIndex];
        if (p % kScreenWidth == 0) {
            putChar(m_, kBS);
            putChar(m_, kCR);
        } else {
            for (unsigned i = p % kScreenWidth; i < kScreenWidth; ++i) putChar(m_, kBS);
        }
        column() = p;
    }

    void appendRest() {
        std::size_t rest = 0;
        while (m_template[m_pointer + rest] != kCR) ++rest;
        if (rest > static_cast<std::size_t>(m_room - 1)) core::raise(core::ErrorCode::Length);
        for (std::size_t i = 0; i < rest; ++i) put(m_template[m_pointer + i], Kind::Copied);
        m_pointer += rest;
    }

    // The characters built so far, without marks, ended by a CR. Control
    // bytes below LF go with the marks, also those a template set by EDIT
    // brought in, so a finished line never holds them.
    std::size_t compact(std::array<std::uint8_t, 256>& into) const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < m_length; ++i) {
            const bool character = m_kinds[i] == Kind::Typed || m_kinds[i] == Kind::Copied;
            if (character && m_values[i] >= kLF) into[n++] = m_values[i];
        }
        into[n] = kCR;
        return n;
    }

    void newTemplate() {
        compact(m_template);
        putChar(m_, '^');
        newLine(m_);
        restart();
    }

    std::size_t finish() {
        const std::size_t n = compact(m_.editor.line);
        std::copy_n(m_.editor.line.begin(), n + 1, m_template.begin());
        m_.editor.lineLength = static_cast<std::uint8_t>(n);
        return n;
    }

    Machine& m_;
    std::array<std::uint8_t, 256>& m_template;
    std::array<std::uint8_t, 256> m_values{};
    std::array<Kind, 256> m_kinds{};
    std::size_t m_length = 0;
    std::size_t m_pointer = 0;
    bool m_insert = false;
    std::uint8_t m_room = kFullRoom;
    std::uint8_t m_lastAdvanceRoom = 0;
};

}  // namespace

std::size_t readLine(Machine& m) { return LineEditor(m).run(); }

TypedLine::Number TypedLine::takeNumber() {
    // Bytes 0xE3 and 0xE5 stand for signs only in program text; typed, they
    // are characters of the code page like any other, and end a number.
    const auto signToken = [](std::uint8_t b) { return b == 0xE3 || b == 0xE5; };
    const auto cut = std::find_if(m_text.begin() + static_cast<std::ptrdiff_t>(m_position), m_text.end(), signToken);
    const decimal::ParsedNumber parsed =
        decimal::parseNumber(m_text.first(static_cast<std::size_t>(cut - m_text.begin())), m_position);
    if (parsed.outcome != decimal::ParseOutcome::Found) return {std::nullopt, 0};
    const std::uint8_t ender = parsed.next < m_text.size() ? m_text[parsed.next] : kCR;
    m_position = std::min(parsed.next + 1, m_text.size());
    return {parsed.value, ender};
}

std::span<const std::uint8_t> TypedLine::rest() const {
    const std::size_t end = m_text.size() - 1;
    return m_text.subspan(std::min(m_position, end), end - std::min(m_position, end));
}

}  // namespace console
