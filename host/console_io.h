// host/console_io.h: the pieces of the POSIX host that stand for the
// keyboard and the screen: a byte buffer in front of a file descriptor, the
// key reader over a terminal or a stream, the line-end translation of typed
// ahead input, the SIGINT watch and the raw terminal mode with the signal
// paths that undo it. Internal to host/; the rest of the system sees Host.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "host/host.h"

namespace host {

// Bytes collected for one file descriptor and handed to write(2) in large
// pieces. A buffer that is registered for emergencies is also written out by
// the fatal-signal and atexit paths, which cannot run destructors.
class OutputBuffer {
public:
    explicit OutputBuffer(int fd = -1);
    ~OutputBuffer();
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void setFd(int fd) { m_fd = fd; }
    [[nodiscard]] int fd() const { return m_fd; }
    // Inline: every byte a program writes to a device comes through here.
    void put(std::uint8_t byte) {
        if (m_size == kCapacity) flush();
        m_data[m_size] = byte;
        m_size = m_size + 1;
    }
    // A run of bytes, copied in as few pieces as the buffer's room allows.
    void put(const std::uint8_t* bytes, std::size_t count) {
        const std::size_t size = m_size;
        if (count <= kCapacity - size) [[likely]] {
            std::memcpy(m_data.data() + size, bytes, count);
            m_size = size + count;
            return;
        }
        putPieces(bytes, count);
    }
    // Write errors drop the bytes: a console or device that cannot take
    // them is like a DOS device that is not ready, and the run goes on.
    void flush();
    [[nodiscard]] bool empty() const { return m_size == 0; }
    // The first write error (an errno value) since the start, 0 if none.
    [[nodiscard]] int error() const { return m_error; }

    void registerForEmergencies();
    void unregisterForEmergencies();
    // Async-signal-safe: only write(2) on every registered buffer.
    static void flushAllRegistered();

private:
    void putPieces(const std::uint8_t* bytes, std::size_t count);

    static constexpr std::size_t kCapacity = 8192;
    int m_fd;
    int m_error = 0;
    volatile std::size_t m_size = 0;
    // Only the first m_size bytes are ever read; left unwritten until then, the pages of a
    // device that is never used are never touched.
    std::array<std::uint8_t, kCapacity> m_data;
};

// Typed-ahead input from a pipe or file ends its lines with LF or CR LF; the
// line editor only knows the Enter key, CR.
class LineEndTranslator {
public:
    // The key for one input byte, or nullopt when the byte is swallowed (the
    // LF of a CR LF pair).
    [[nodiscard]] std::optional<std::uint8_t> feed(std::uint8_t byte) {
        bool afterCr = m_afterCr;
        m_afterCr = byte == 0x0D;
        if (byte == 0x0A) {
            if (afterCr) return std::nullopt;
            return std::uint8_t{0x0D};
        }
        return byte;
    }

private:
    bool m_afterCr = false;
};

// SIGINT counts as a Ctrl-C key. The handler only bumps a counter and writes
// a byte to a self-pipe, so a blocked waitKey wakes up without a race.
// install/remove nest; the previous disposition comes back with the last
// remove. A SIGINT that was ignored when the program started stays ignored.
void installInterruptWatch();
void removeInterruptWatch();
// True, once per SIGINT received, while one is pending.
[[nodiscard]] bool takeInterrupt();

// Keys from a file descriptor. Terminal: bytes as typed (the terminal is in
// raw mode, so Enter is CR and Ctrl-C is 0x03), except that the escape
// sequences of host/key_sequences.h arrive as a PC keyboard's extended keys,
// 0 and then the scan code, other control sequences of keys are dropped, and
// an Esc that nothing follows within a moment is the Esc key; pollKey takes
// a waiting key.
// Stream: LF and CR LF become CR, pollKey never takes input. Either way a
// pending SIGINT comes first as 0x03, and the end of input (or a read error
// such as a hung-up terminal) gives nullopt from then on.
class KeyReader {
public:
    KeyReader(int fd, KeySource source) : m_fd(fd), m_source(source) {}

    [[nodiscard]] std::optional<std::uint8_t> pollKey();
    [[nodiscard]] std::optional<std::uint8_t> waitKey();
    [[nodiscard]] KeySource source() const { return m_source; }

private:
    enum class Fill : std::uint8_t { Got, Nothing, End };
    // Reads what is available; blocks first when asked to.
    Fill fill(bool block);
    // The one place bytes leave the buffer, as keys.
    std::optional<std::uint8_t> nextBuffered();
    std::optional<std::uint8_t> escapeKey();
    // More bytes after those buffered, if the terminal sends them soon.
    bool waitForMore();

    int m_fd;
    KeySource m_source;
    bool m_ended = false;
    LineEndTranslator m_lineEnds;
    std::size_t m_next = 0;
    std::size_t m_count = 0;
    std::array<std::uint8_t, 512> m_data{};
    std::optional<std::uint8_t> m_scanCode;   // the second half of an extended key
};

// Raw mode on the terminal at fd while the object lives, and the signal
// handlers that take the terminal back to its saved state on every way out:
// SIGTERM, SIGHUP, SIGQUIT, SIGPIPE and the faults restore, flush the
// registered output and re-raise with the disposition found at start;
// SIGTSTP restores and stops, SIGCONT re-enters raw mode; an atexit handler
// covers exit() without the destructor. Only one may exist at a time; a
// second one does nothing.
class RawTerminal {
public:
    explicit RawTerminal(int fd);
    ~RawTerminal();
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

    [[nodiscard]] bool active() const { return m_owner; }

private:
    bool m_owner = false;
};

// The fatal-signal and atexit paths without a terminal: they still flush the
// registered output buffers. RawTerminal installs the same handlers.
class CrashFlush {
public:
    CrashFlush();
    ~CrashFlush();
    CrashFlush(const CrashFlush&) = delete;
    CrashFlush& operator=(const CrashFlush&) = delete;
};

}  // namespace host
