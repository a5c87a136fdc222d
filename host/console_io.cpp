// host/console_io.cpp: console bytes, keys and the terminal's raw mode.
#include "host/console_io.h"

#include <algorithm>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "host/key_sequences.h"

namespace host {

namespace {

constexpr std::uint8_t kEscape = 0x1B;

// Write everything or give up on an error other than an interruption; the
// error number, 0 when all was written. Async-signal-safe.
int writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A non-blocking descriptor that is full is waited for rather than treated as an error, so
        // this call can block even then.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, -1) < 0 && errno != EINTR) return errno;
            continue;
        }
        // A write that returns 0 sets no errno, so EIO stands in and the caller still sees a
        // failure.
        return n < 0 ? errno : EIO;
    }
    return 0;
}

// ---- Registered output buffers -------------------------------------------

constexpr int kMaxRegistered = 8;
// Atomic slots, because a signal handler may walk the table while the program is adding or
// removing a buffer.
std::atomic<OutputBuffer*> g_registered[kMaxRegistered];

// ---- SIGINT watch ----------------------------------------------------------

std::atomic<int> g_interrupts{0};
int g_wakePipe[2] = {-1, -1};
int g_watchDepth = 0;
bool g_watchInstalled = false;
struct sigaction g_previousInterrupt {};

void onInterrupt(int) {
    int savedErrno = errno;
    // The count goes up before the pipe is written, so a reader woken by the byte already finds
    // the interrupt pending. The write end is non-blocking: a full pipe drops the byte instead of
    // hanging the handler, and the bytes already in it still wake the reader.
    g_interrupts.fetch_add(1);
    if (g_wakePipe[1] >= 0) {
        std::uint8_t byte = 1;
        [[maybe_unused]] ssize_t ignored = ::write(g_wakePipe[1], &byte, 1);
    }
    errno = savedErrno;
}

void drainWakePipe() {
    if (g_wakePipe[0] < 0) return;
    std::uint8_t sink[64];
    // The read end is non-blocking, so the loop ends with EAGAIN once the pipe is empty.
    while (::read(g_wakePipe[0], sink, sizeof sink) > 0) {
    }
}

// ---- Terminal state shared with the signal handlers --------------------------

int g_terminalFd = -1;
struct termios g_savedTermios {};
struct termios g_rawTermios {};
volatile sig_atomic_t g_rawActive = 0;
bool g_terminalOwned = false;

// Acts only while raw mode is on and then clears the flag, so the destructor, atExit and the
// signal handlers may each call it in any order.
void restoreTerminal() {
    if (g_rawActive) {
        ::tcsetattr(g_terminalFd, TCSANOW, &g_savedTermios);
        g_rawActive = 0;
    }
}

bool inForeground() {
    pid_t group = ::tcgetpgrp(g_terminalFd);
    return group != -1 && group == ::getpgrp();
}

// Changing the terminal from a background process group raises SIGTTOU, which would stop the
// process inside a signal handler. Hence the foreground test first; a later SIGCONT tries again.
void enterRaw() {
    if (g_terminalOwned && !g_rawActive && inForeground() &&
        ::tcsetattr(g_terminalFd, TCSANOW, &g_rawTermios) == 0) {
        g_rawActive = 1;
    }
}

// ---- Fatal signals ---------------------------------------------------------

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGSEGV,
                                 SIGBUS, SIGABRT, SIGFPE, SIGILL};
constexpr int kFatalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
struct sigaction g_previousFatal[kFatalCount] {};
bool g_fatalInstalled[kFatalCount] {};
int g_fatalDepth = 0;
bool g_atexitRegistered = false;

void unblock(int sig) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Flushes and restores first, because the re-raised signal normally ends the process. The earlier
// disposition must be back before the raise, or this handler would run again.
void onFatal(int sig) {
    OutputBuffer::flushAllRegistered();
    restoreTerminal();
    for (int i = 0; i < kFatalCount; ++i) {
        if (kFatalSignals[i] == sig) {
            ::sigaction(sig, &g_previousFatal[i], nullptr);
            g_fatalInstalled[i] = false;
        }
    }
    // A signal is blocked while its own handler runs. Without this the raise would stay pending
    // until the handler returned.
    unblock(sig);
    ::raise(sig);
}

void atExit() {
    OutputBuffer::flushAllRegistered();
    restoreTerminal();
}

void installFatalHandlers() {
    if (g_fatalDepth++ > 0) return;
    // An atexit function cannot be taken back, so it is registered once and stays through later
    // install and remove rounds.
    if (!g_atexitRegistered) {
        g_atexitRegistered = std::atexit(atExit) == 0;
    }
    for (int i = 0; i < kFatalCount; ++i) {
        struct sigaction previous {};
        if (::sigaction(kFatalSignals[i], nullptr, &previous) != 0) continue;
        // Someone (nohup, a shell) chose to ignore it: leave it so.
        if (previous.sa_handler == SIG_IGN && !(previous.sa_flags & SA_SIGINFO)) continue;
        struct sigaction action {};
        action.sa_handler = onFatal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        // The earlier action is stored per signal at the same index as kFatalSignals; onFatal and
        // removeFatalHandlers rely on that. Signals skipped above keep a false flag and are not
        // touched on removal.
        if (::sigaction(kFatalSignals[i], &action, &g_previousFatal[i]) == 0) {
            g_fatalInstalled[i] = true;
        }
    }
}

void removeFatalHandlers() {
    // Handlers go with the last user. The test for zero keeps an unmatched call from taking the
    // depth below zero.
    if (g_fatalDepth == 0 || --g_fatalDepth > 0) return;
    for (int i = 0; i < kFatalCount; ++i) {
        if (g_fatalInstalled[i]) {
            ::sigaction(kFatalSignals[i], &g_previousFatal[i], nullptr);
            g_fatalInstalled[i] = false;
        }
    }
}

// ---- Suspend and resume ----------------------------------------------------

struct sigaction g_previousStop {};
struct sigaction g_previousContinue {};

void onContinue(int) {
    int savedErrno = errno;
    enterRaw();
    errno = savedErrno;
}

// Stops the process for real: the default action is put in place, the signal is unblocked and
// raised, and execution halts at the raise until SIGCONT. Afterwards this handler is reinstalled
// for the next Ctrl-Z.
void onStop(int) {
    int savedErrno = errno;
    OutputBuffer::flushAllRegistered();
    restoreTerminal();
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    struct sigaction ours {};
    ::sigaction(SIGTSTP, &defaultAction, &ours);
    unblock(SIGTSTP);
    ::raise(SIGTSTP);
    // Continued: the shell may have changed the terminal meanwhile.
    ::sigaction(SIGTSTP, &ours, nullptr);
    // onContinue may already have entered raw mode for the same SIGCONT; enterRaw then finds the
    // flag set and does nothing.
    enterRaw();
    errno = savedErrno;
}

}  // namespace

// ---- OutputBuffer ----------------------------------------------------------

OutputBuffer::OutputBuffer(int fd) : m_fd(fd) {}

OutputBuffer::~OutputBuffer() {
    // Flushed while still registered, so a fatal signal before the flush still finds the bytes.
    flush();
    unregisterForEmergencies();
}

void OutputBuffer::flush() {
    std::size_t size = m_size;
    if (size == 0) return;
    if (m_fd >= 0) {
        const int error = writeAll(m_fd, m_data.data(), size);
        // Later errors do not replace the first one, which is what error() reports.
        if (m_error == 0) m_error = error;
    }
    // The buffer is emptied even after a failed write or with no descriptor. Otherwise a full
    // buffer would stay full and put() would have no room.
    m_size = 0;
}

// Fills, flushes and goes on. With 8000 bytes held and 500 to add, the first piece is 192, which
// fills the buffer; after the flush the other 308 go in at the start.
void OutputBuffer::putPieces(const std::uint8_t* bytes, std::size_t count) {
    while (count != 0) {
        if (m_size == kCapacity) flush();
        const std::size_t size = m_size;
        const std::size_t piece = std::min(count, kCapacity - size);
        std::memcpy(m_data.data() + size, bytes, piece);
        // The size grows after the copy, so a handler that flushes in between does not write bytes
        // that are not there yet.
        m_size = size + piece;
        bytes += piece;
        count -= piece;
    }
}

void OutputBuffer::registerForEmergencies() {
    for (auto& slot : g_registered) {
        OutputBuffer* expected = nullptr;
        if (slot.compare_exchange_strong(expected, this)) return;
    }
}

void OutputBuffer::unregisterForEmergencies() {
    // No early return: a buffer registered twice sits in two slots, and both must be cleared
    // before the object goes away.
    for (auto& slot : g_registered) {
        OutputBuffer* expected = this;
        slot.compare_exchange_strong(expected, nullptr);
    }
}

void OutputBuffer::flushAllRegistered() {
    for (auto& slot : g_registered) {
        OutputBuffer* buffer = slot.load();
        if (buffer == nullptr) continue;
        std::size_t size = buffer->m_size;
        if (size > 0 && buffer->m_fd >= 0) writeAll(buffer->m_fd, buffer->m_data.data(), size);
        // Emptied at once, so a later pass, such as atExit after a destructor, does not write the
        // same bytes again.
        buffer->m_size = 0;
    }
}

// ---- SIGINT watch ----------------------------------------------------------

void installInterruptWatch() {
    if (g_watchDepth++ > 0) return;
    // The pipe is made once and kept across removals. If it cannot be made, both ends stay -1, and
    // the handler and fill() then work without it.
    if (g_wakePipe[0] < 0 && ::pipe(g_wakePipe) == 0) {
        for (int fd : g_wakePipe) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    struct sigaction previous {};
    // Returning here leaves g_watchInstalled false, so the matching remove does not touch a
    // disposition that was never changed.
    if (::sigaction(SIGINT, nullptr, &previous) != 0) return;
    if (previous.sa_handler == SIG_IGN && !(previous.sa_flags & SA_SIGINFO)) return;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR
    g_watchInstalled = ::sigaction(SIGINT, &action, &g_previousInterrupt) == 0;
}

void removeInterruptWatch() {
    if (g_watchDepth == 0 || --g_watchDepth > 0) return;
    if (g_watchInstalled) {
        ::sigaction(SIGINT, &g_previousInterrupt, nullptr);
        g_watchInstalled = false;
    }
    // Cleared after the old disposition is back, so no new SIGINT can be counted in between, and
    // the next watch starts with nothing pending.
    g_interrupts.store(0);
    drainWakePipe();
}

bool takeInterrupt() {
    int pending = g_interrupts.load();
    while (pending > 0) {
        // A failed exchange reloads pending, so a SIGINT that arrives here is kept. Three signals
        // give true three times, and the count does not go below zero.
        if (g_interrupts.compare_exchange_weak(pending, pending - 1)) return true;
    }
    return false;
}

// ---- KeyReader -------------------------------------------------------------

KeyReader::Fill KeyReader::fill(bool block) {
    if (m_ended) return Fill::End;
    for (;;) {
        // Without a wake pipe only the first entry is polled, and the second keeps its zero
        // revents, so the test below stays false.
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {g_wakePipe[0], POLLIN, 0}};
        int ready = ::poll(fds, g_wakePipe[0] >= 0 ? 2 : 1, block ? -1 : 0);
        if (ready < 0) {
            if (errno == EINTR) {
                // Nothing sends waitKey back to takeInterrupt. Other signals, such as SIGCONT,
                // just start the wait again.
                if (g_interrupts.load() > 0) return Fill::Nothing;
                continue;
            }
            m_ended = true;
            return Fill::End;
        }
        if (fds[1].revents & POLLIN) {
            drainWakePipe();
            // The byte may be left from an interrupt that was already taken; then the wait goes
            // on.
            if (g_interrupts.load() > 0) return Fill::Nothing;
        }
        if (ready == 0) return Fill::Nothing;
        if (fds[0].revents & POLLNVAL) {
            m_ended = true;
            return Fill::End;
        }
        // Hang-up and error also go on to the read, which delivers remaining bytes before it
        // reports the end.
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            if (!block) return Fill::Nothing;
            continue;
        }
        ssize_t n = ::read(m_fd, m_data.data(), m_data.size());
        if (n > 0) {
            // The read starts at the front and overwrites the buffer, so fill() may be called only
            // after nextBuffered has used up every byte.
            m_next = 0;
            m_count = static_cast<std::size_t>(n);
            return Fill::Got;
        }
        if (n < 0 && errno == EINTR) {
            if (g_interrupts.load() > 0) return Fill::Nothing;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!block) return Fill::Nothing;
            continue;
        }
        // End of file, or an error such as EIO from a hung-up terminal.
        m_ended = true;
        return Fill::End;
    }
}

std::optional<std::uint8_t> KeyReader::nextBuffered() {
    if (m_scanCode) return std::exchange(m_scanCode, std::nullopt);
    while (m_next < m_count) {
        if (m_source == KeySource::Terminal) {
            if (m_data[m_next] == kEscape) {
                // No key here means an unknown sequence was dropped whole; the loop goes on with
                // the byte after it.
                if (auto key = escapeKey()) return key;
                continue;
            }
            return m_data[m_next++];
        }
        if (auto key = m_lineEnds.feed(m_data[m_next++])) return key;
    }
    return std::nullopt;
}

// Matches from the ESC at m_next. While the bytes are only the start of a sequence, it waits for
// more and matches the longer run again. m_next moves only once the outcome is settled.
std::optional<std::uint8_t> KeyReader::escapeKey() {
    for (;;) {
        const SequenceResult r = matchKeySequence(
            std::span<const std::uint8_t>(m_data.data() + m_next, m_count - m_next));
        if (r.match == SequenceMatch::Prefix && waitForMore()) continue;
        switch (r.match) {
        case SequenceMatch::Key:
            m_next += r.length;
            // The 0 returned now announces the scan code, which the next call hands out before
            // anything else.
            m_scanCode = r.scanCode;
            return std::uint8_t{0};
        case SequenceMatch::Unknown:
            m_next += r.length;
            return std::nullopt;
        default:
            // Only the ESC is consumed; bytes after it come out as ordinary keys. waitForMore may
            // have moved the ESC to index 0, and m_next moved with it.
            ++m_next;
            return kEscape;
        }
    }
}

bool KeyReader::waitForMore() {
    // A terminal sends a key's whole sequence at once; a person typing Esc
    // and then more keys is far slower than this.
    constexpr int kSequenceGapMs = 40;
    // Unread bytes move to the front to make room behind them: with m_next 510 and m_count 512,
    // two bytes move and 510 places become free.
    if (m_next > 0) {
        std::copy(m_data.begin() + static_cast<std::ptrdiff_t>(m_next),
                  m_data.begin() + static_cast<std::ptrdiff_t>(m_count), m_data.begin());
        m_count -= m_next;
        m_next = 0;
    }
    if (m_count == m_data.size()) return false;
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, kSequenceGapMs) <= 0 || !(p.revents & POLLIN)) return false;
    ssize_t n = ::read(m_fd, m_data.data() + m_count, m_data.size() - m_count);
    if (n <= 0) return false;
    m_count += static_cast<std::size_t>(n);
    return true;
}

std::optional<std::uint8_t> KeyReader::pollKey() {
    // The second half of an extended key comes even before Ctrl-C, or 0x03 would be read as the
    // scan code.
    if (m_scanCode) return std::exchange(m_scanCode, std::nullopt);
    if (takeInterrupt()) return std::uint8_t{0x03};
    // Typed-ahead answers in a pipe belong to INPUT, not to the break test.
    if (m_source == KeySource::Stream) return std::nullopt;
    for (;;) {
        if (auto key = nextBuffered()) return key;
        // After Got the loop tries again, because the bytes read may have been a dropped sequence
        // that yields no key.
        if (fill(false) != Fill::Got) {
            if (takeInterrupt()) return std::uint8_t{0x03};
            return std::nullopt;
        }
    }
}

std::optional<std::uint8_t> KeyReader::waitKey() {
    if (m_scanCode) return std::exchange(m_scanCode, std::nullopt);
    for (;;) {
        if (takeInterrupt()) return std::uint8_t{0x03};
        if (auto key = nextBuffered()) return key;
        // Nothing means an interrupt is waiting and the loop takes it at the top. Only End
        // finishes, after one last look for a SIGINT.
        if (fill(true) == Fill::End) {
            if (takeInterrupt()) return std::uint8_t{0x03};
            return std::nullopt;
        }
    }
}

// ---- RawTerminal and CrashFlush --------------------------------------------

RawTerminal::RawTerminal(int fd) {
    if (g_terminalOwned) return;
    struct termios saved {};
    // Fails when fd is not a terminal; the object then owns nothing and its destructor does
    // nothing.
    if (::tcgetattr(fd, &saved) != 0) return;
    g_terminalFd = fd;
    g_savedTermios = saved;
    struct termios raw = saved;
    // With ICRNL off Enter stays CR, and with IXON off Ctrl-S and Ctrl-Q arrive as keys.
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP |
                                          BRKINT | INPCK | PARMRK);
    // With OPOST off the terminal no longer adds a CR to each LF, so output must carry its own.
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // The saved and raw settings and the ownership flag are in place before any handler is
    // installed, since the handlers read them.
    g_rawTermios = raw;
    g_terminalOwned = true;
    m_owner = true;

    installFatalHandlers();
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    // Reads and writes restart after a stop and resume. poll still returns EINTR, which fill()
    // handles by waiting again.
    action.sa_flags = SA_RESTART;
    action.sa_handler = onStop;
    ::sigaction(SIGTSTP, &action, &g_previousStop);
    action.sa_handler = onContinue;
    ::sigaction(SIGCONT, &action, &g_previousContinue);

    // A program started in the background still takes the terminal the
    // moment it runs in the foreground: SIGTTOU stops it until then.
    if (::tcsetattr(fd, TCSANOW, &g_rawTermios) == 0) g_rawActive = 1;
}

RawTerminal::~RawTerminal() {
    if (!m_owner) return;
    OutputBuffer::flushAllRegistered();
    ::sigaction(SIGTSTP, &g_previousStop, nullptr);
    ::sigaction(SIGCONT, &g_previousContinue, nullptr);
    // The SIGCONT handler is already gone, so nothing can switch raw mode on again after this.
    restoreTerminal();
    g_terminalOwned = false;
    removeFatalHandlers();
}

// Shares the depth count with RawTerminal, so the two may overlap and end in either order.
CrashFlush::CrashFlush() { installFatalHandlers(); }
CrashFlush::~CrashFlush() { removeFatalHandlers(); }

}  // namespace host
