#include "console/console.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/errors.h"
#include "files/files.h"

namespace console {

using core::Machine;

void deviceOut(Machine& m, std::uint8_t channel, std::uint8_t c) {
    switch (channel & 7) {
    case 1: m.host.printerWrite(c); break;
    case 2: m.host.auxWrite(c); break;
    default: m.host.consoleWrite(c); break;
    }
}

// The console's input has ended (a pipe or file ran out). The first time
// the program is stopped as by Ctrl-C, so a trap may still see "Stop"; a
// program that asks again, or cannot be stopped, ends the interpreter.
void inputEnded(Machine& m) {
    if (!m.console.inputEnded && m.console.breakDisabled == 0) {
        m.console.inputEnded = true;
        core::raiseBreak();
    }
    throw core::BasicError{core::ErrorCode::Stop, 0x8F, core::ErrorOrigin::InputEnded};
}

std::uint8_t deviceIn(Machine& m, std::uint8_t channel) {
    switch (channel & 7) {
    case 2: {
        auto b = m.host.auxRead();
        m.console.auxInputEnded = !b;
        return b ? *b : 0x1A;   // end of the auxiliary input reads as Ctrl-Z
    }
    case 3: {
        std::uint8_t c = waitKey(m);
        m.host.consoleWrite(c);
        return c;
    }
    default: return waitKey(m);
    }
}

namespace {

// What a character written to the channel does to its column and line count.
inline void countCharacter(Machine& m, std::uint8_t channel, std::uint8_t c) {
    std::uint8_t& column = m.console.column[channel & 15];
    if (c >= 0x20) ++column;
    else if (c == 0x08) { if (column != 0) --column; }
    else if (c == 0x0D) column = 0;
    else if (c == 0x0A) ++m.console.lineCount[channel & 15];
}

// Whether no byte of the run is below 0x20, so that each moves the column
// one on: sixteen at a time where the run is long enough.
bool printableOnly(const std::uint8_t* bytes, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i highestControl = _mm_set1_epi8(0x1F);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, highestControl), v)) != 0) return false;
    }
#endif
    for (; i < n; ++i)
        if (bytes[i] < 0x20) return false;
    return true;
}

}  // namespace

void putChar(Machine& m, std::uint8_t c) {
    const std::uint8_t channel = m.console.currentChannel;
    if (channel < 8) deviceOut(m, channel, c);
    else files::putFileChar(m, channel, c);
    countCharacter(m, channel, c);
}

namespace {

// Characters to file channel 8-15: the part of a run that fits its block is
// one copy; nothing there can fail, so counting their columns after it
// changes nothing. The character at the block's end goes alone, which
// attaches the next block (its mark lies there), and the rest is a run again.
[[gnu::always_inline]] inline void printToFile(Machine& m, std::uint8_t channel, const std::uint8_t* bytes,
                                             std::size_t count) {
    for (std::size_t i = 0; i < count;) {
        const std::size_t done = files::putFileRun(m, channel, bytes + i, count - i);
        if (printableOnly(bytes + i, done)) {
            m.console.column[channel & 15] = static_cast<std::uint8_t>(m.console.column[channel & 15] + done);
        } else {
            for (std::size_t j = i; j < i + done; ++j) countCharacter(m, channel, bytes[j]);
        }
        i += done;
        if (i < count) putChar(m, bytes[i++]);
    }
}

}  // namespace

void newLine(Machine& m) {
    const std::uint8_t channel = m.console.currentChannel;
    if (channel >= 8) {
        if (files::putFileLineEnd(m, channel)) {
            m.console.column[channel & 15] = 0;
            ++m.console.lineCount[channel & 15];
            return;
        }
        putChar(m, 0x0D);
        putChar(m, 0x0A);
        return;
    }
    static constexpr std::uint8_t kCrLf[2] = {0x0D, 0x0A};
    deviceOutBytes(m, channel, kCrLf);
    m.console.column[channel] = 0;
    ++m.console.lineCount[channel];
}

void freshLine(Machine& m) {
    if (m.console.column[m.console.currentChannel & 15] != 0) newLine(m);
}

void tabTo(Machine& m, std::uint8_t target) {
    static constexpr auto kBlanks = [] {
        std::array<std::uint8_t, 256> blanks{};
        blanks.fill(' ');
        return blanks;
    }();
    const std::uint8_t column = m.console.column[m.console.currentChannel & 15];
    if (column < target) printPrintable(m, kBlanks.data(), static_cast<std::size_t>(target - column));
}

void beep(Machine& m) { putChar(m, 0x07); }

void printPrintable(Machine& m, const std::uint8_t* bytes, std::size_t count) {
    const std::uint8_t channel = m.console.currentChannel;
    if (channel >= 8) {
        printToFile(m, channel, bytes, count);
        return;
    }
    deviceOutBytes(m, channel, {bytes, count});
    // The column is a byte and wraps as it would one character at a time.
    std::uint8_t& column = m.console.column[channel & 15];
    column = static_cast<std::uint8_t>(column + count);
}

namespace {

// The length of the run of characters from bytes that moves the column one
// place each (none below the space).
std::size_t printableRun(const std::uint8_t* bytes, std::size_t count) {
    std::size_t n = 0;
    while (n < count && bytes[n] >= 0x20) ++n;
    return n;
}

}  // namespace

void printText(Machine& m, std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::size_t count = text.size();
    while (count != 0) {
        const std::size_t run = printableRun(bytes, count);
        if (run != 0) printPrintable(m, bytes, run);
        if (run == count) return;
        const std::uint8_t c = bytes[run];
        putChar(m, c);
        if (c == '\n') putChar(m, 0x0D);
        bytes += run + 1;
        count -= run + 1;
    }
}

void printCharacters(Machine& m, const std::uint8_t* bytes, std::size_t count) {
    const std::uint8_t channel = m.console.currentChannel;
    if (channel >= 8) {
        printToFile(m, channel, bytes, count);
        return;
    }
    if (printableOnly(bytes, count)) {
        printPrintable(m, bytes, count);
        return;
    }
    while (count != 0) {
        const std::size_t run = printableRun(bytes, count);
        if (run != 0) printPrintable(m, bytes, run);
        if (run == count) return;
        putChar(m, bytes[run]);
        bytes += run + 1;
        count -= run + 1;
    }
}

void printUnsigned(Machine& m, std::uint32_t value) {
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) putChar(m, static_cast<std::uint8_t>(digits[--n]));
}

std::uint8_t pollKey(Machine& m) {
    // Piped keys were all typed before the run: one is waiting until the
    // input ends, and none after that.
    auto key = m.host.keySource() == host::KeySource::Stream ? m.host.waitKey() : m.host.pollKey();
    return key ? *key : 0;
}

std::uint8_t waitKey(Machine& m) {
    for (;;) {
        auto key = m.host.waitKey();
        if (!key) inputEnded(m);
        // An extended key arrives as 0 and its scan code: keep the code.
        if (*key != 0) return *key;
    }
}

std::uint8_t readKey(Machine& m, std::uint8_t channel) {
    std::uint8_t c = deviceIn(m, channel);
    if (c == 0x03 && channel == 0 && m.console.breakDisabled == 0) core::raiseBreak();
    return c;
}

void pollBreakKey(Machine& m) {
    if (m.watcher != nullptr) {
        m.console.pollCountdown = 1;
        m.watcher->statementStarting(m);
        if (--m.console.watchedPollCountdown != 0) return;
        m.console.watchedPollCountdown = 64;
    } else {
        m.console.pollCountdown = 64;
    }
    if (m.console.breakDisabled != 0) return;
    // Keys other than Ctrl-C typed while a program runs are thrown away;
    // the host keeps piped answers for INPUT and reports only SIGINT.
    if (m.host.pollKey() == 0x03) core::raiseBreak();
}

void watchStatements(Machine& m, core::StatementWatcher* watcher) {
    m.watcher = watcher;
    m.console.pollCountdown = 1;
    m.console.watchedPollCountdown = 1;
}

}  // namespace console
