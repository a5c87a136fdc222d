// host/posix_host.cpp: the Host over a POSIX terminal and file system.
//
// Console: bytes go to standard output unchanged through one buffer, written
// when it fills, before any key is read, at exit and on the fatal-signal
// paths; when standard output is a terminal the break test also flushes it,
// so a running program's output shows without waiting for a full buffer.
// Keys: from a terminal in raw mode as typed (extended keys such as arrows
// arrive as their escape sequences, byte by byte); from a pipe or file with
// LF and CR LF as CR, and pollKey leaves them for INPUT. SIGINT is a Ctrl-C.
//
// Printer and auxiliary port are host files named by the options, opened on
// first use: output truncates them once per run (a fresh printout), input
// is what the auxiliary file held when the device was first used. A
// file that cannot be opened is a device that is not ready: its bytes are
// dropped and its input is at its end. An empty path discards output.
#include <array>
#include <cstring>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/console_io.h"
#include "host/drives.h"
#include "host/host.h"
#include "host/ports.h"

namespace host {

namespace {

class DeviceOutput {
public:
    explicit DeviceOutput(std::string path) : m_path(std::move(path)) {
        if (m_path.empty()) m_failed = true;
        m_buffer.registerForEmergencies();
    }
    ~DeviceOutput() {
        m_buffer.flush();
        m_buffer.unregisterForEmergencies();
        if (m_buffer.fd() >= 0) ::close(m_buffer.fd());
    }
    DeviceOutput(const DeviceOutput&) = delete;
    DeviceOutput& operator=(const DeviceOutput&) = delete;

    void write(std::uint8_t byte) {
        if (m_failed) return;
        if (m_buffer.fd() < 0 && !open()) return;
        m_buffer.put(byte);
    }
    void write(std::span<const std::uint8_t> bytes) {
        if (m_failed) return;
        if (m_buffer.fd() < 0 && !open()) return;
        m_buffer.put(bytes.data(), bytes.size());
    }
    void flush() { m_buffer.flush(); }

private:
    bool open() {
        // O_NONBLOCK only for the open itself: a FIFO without a reader is a
        // printer that is switched off, not a reason to hang.
        int fd = ::open(m_path.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
        if (fd < 0) {
            m_failed = true;
            return false;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        m_buffer.setFd(fd);
        return true;
    }

    std::string m_path;
    bool m_failed = false;
    OutputBuffer m_buffer;
};

// The auxiliary input. A plain file is taken whole at the device's first
// use, before the output side can empty it: the port's own echo and prompts
// never come back as input, and an answer file is not lost to them. Other
// files (a FIFO, a serial line) are read as their bytes arrive.
class DeviceInput {
public:
    explicit DeviceInput(std::string path) : m_path(std::move(path)) {}
    ~DeviceInput() {
        if (m_fd >= 0) ::close(m_fd);
    }
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    void open() {
        if (m_opened) return;
        m_opened = true;
        if (m_path.empty()) return;
        m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0) return;
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
        struct stat st {};
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
        std::array<std::uint8_t, 4096> chunk{};
        for (;;) {
            ssize_t n = ::read(m_fd, chunk.data(), chunk.size());
            if (n > 0) {
                m_whole.insert(m_whole.end(), chunk.begin(), chunk.begin() + n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        ::close(m_fd);
        m_fd = -1;
    }

    // Before the output side first creates or empties the file: a file that
    // is not there yet gives no input. A FIFO or device is left alone, as
    // opening it here would let the port's output reach its own input.
    void keepFileFromOutput() {
        if (m_checked) return;
        m_checked = true;
        struct stat st {};
        if (m_opened || m_path.empty()) return;
        if (::stat(m_path.c_str(), &st) != 0) m_opened = true;
        else if (S_ISREG(st.st_mode)) open();
    }

    std::optional<std::uint8_t> read() {
        open();
        if (m_next < m_whole.size()) return m_whole[m_next++];
        if (m_fd < 0) return std::nullopt;
        for (;;) {
            std::uint8_t byte = 0;
            ssize_t n = ::read(m_fd, &byte, 1);
            if (n > 0) return byte;
            if (n < 0 && errno == EINTR) continue;
            return std::nullopt;
        }
    }

private:
    std::string m_path;
    bool m_opened = false;
    bool m_checked = false;
    int m_fd = -1;
    std::vector<std::uint8_t> m_whole;
    std::size_t m_next = 0;
};

[[nodiscard]] constexpr bool isOwnForm(std::uint8_t b) { return b >= 0x20 && b < 0x7F; }
static_assert([] {
    for (int b = 0; b < 256; ++b) {
        const Utf8Form& f = kCp437Utf8[static_cast<std::size_t>(b)];
        if (isOwnForm(static_cast<std::uint8_t>(b)) && (f.length != 1 || f.bytes[0] != b)) return false;
    }
    return true;
}());

class PosixHost final : public Host {
public:
    explicit PosixHost(const HostOptions& options)
        : m_stdinIsTerminal(::isatty(STDIN_FILENO) == 1),
          m_stdoutIsTerminal(::isatty(STDOUT_FILENO) == 1),
          m_cp437(options.charset == Charset::Cp437 || (options.charset == Charset::Auto && m_stdoutIsTerminal)),
          m_console(STDOUT_FILENO),
          m_keys(STDIN_FILENO, m_stdinIsTerminal ? KeySource::Terminal : KeySource::Stream),
          m_printer(options.printerPath),
          m_auxOut(options.auxPath),
          m_auxIn(options.auxPath),
          m_drives(options.drives) {
        m_console.registerForEmergencies();
        if (m_stdinIsTerminal) m_terminal.emplace(STDIN_FILENO);
        installInterruptWatch();
    }

    ~PosixHost() override {
        flushOutput();
        removeInterruptWatch();
        m_terminal.reset();
        m_console.unregisterForEmergencies();
    }

    void consoleWrite(std::uint8_t byte) override {
        if (!m_cp437) {
            m_console.put(byte);
            return;
        }
        const Utf8Form& form = kCp437Utf8[byte];
        for (std::uint8_t k = 0; k < form.length; ++k) m_console.put(form.bytes[k]);
    }
    void consoleWriteBytes(std::span<const std::uint8_t> bytes) override {
        if (!m_cp437) {
            m_console.put(bytes.data(), bytes.size());
            return;
        }
        // Printable ASCII is its own UTF-8 form: runs of it go in one copy.
        std::size_t i = 0;
        while (i < bytes.size()) {
            std::size_t j = i;
            while (j < bytes.size() && isOwnForm(bytes[j])) ++j;
            m_console.put(bytes.data() + i, j - i);
            if (j < bytes.size()) consoleWrite(bytes[j++]);
            i = j;
        }
    }

    void flushOutput() override {
        m_console.flush();
        m_printer.flush();
        m_auxOut.flush();
    }

    std::optional<std::string> lostConsoleOutput() const override {
        if (m_console.error() == 0) return std::nullopt;
        return std::string(std::strerror(m_console.error()));
    }

    std::optional<std::uint8_t> pollKey() override {
        if (m_stdoutIsTerminal) m_console.flush();
        return takeKey(false);
    }

    std::optional<std::uint8_t> waitKey() override {
        m_console.flush();
        return takeKey(true);
    }

    KeySource keySource() const override { return m_keys.source(); }

    void printerWrite(std::uint8_t byte) override { m_printer.write(byte); }
    void printerWriteBytes(std::span<const std::uint8_t> bytes) override { m_printer.write(bytes); }
    void auxWrite(std::uint8_t byte) override {
        m_auxIn.keepFileFromOutput();
        m_auxOut.write(byte);
    }
    void auxWriteBytes(std::span<const std::uint8_t> bytes) override {
        m_auxIn.keepFileFromOutput();
        m_auxOut.write(bytes);
    }
    std::optional<std::uint8_t> auxRead() override {
        m_auxOut.flush();
        return m_auxIn.read();
    }

    std::uint8_t currentDrive() const override { return m_drives.currentDrive(); }
    void selectDrive(std::uint8_t drive) override { m_drives.selectDrive(drive); }
    bool hasDrive(std::uint8_t drive) const override { return m_drives.hasDrive(drive); }
    OpenResult openFile(const DosName& name) override { return m_drives.openFile(name); }
    OpenResult createFile(const DosName& name) override { return m_drives.createFile(name); }
    ReadResult readAt(FileHandle handle, std::uint32_t position,
                      std::span<std::uint8_t> into) override {
        return m_drives.readAt(handle, position, into);
    }
    HostStatus writeAt(FileHandle handle, std::uint32_t position,
                       std::span<const std::uint8_t> from) override {
        return m_drives.writeAt(handle, position, from);
    }
    HostStatus setLength(FileHandle handle, std::uint32_t length) override {
        return m_drives.setLength(handle, length);
    }
    void closeFile(FileHandle handle) override { m_drives.closeFile(handle); }
    HostStatus removeFile(const DosName& name) override { return m_drives.removeFile(name); }
    HostStatus renameFile(const DosName& from, const DosName& to) override {
        return m_drives.renameFile(from, to);
    }
    std::vector<DirectoryEntry> listFiles(const DosName& pattern) override {
        return m_drives.listFiles(pattern);
    }
    std::uint64_t freeBytes(std::uint8_t drive) override { return m_drives.freeBytes(drive); }
    HostStatus changeDirectory(std::uint8_t drive, const std::string& path) override {
        return m_drives.changeDirectory(drive, path);
    }

    std::uint8_t portIn(std::uint16_t port) override { return m_ports.in(port); }
    void portOut(std::uint16_t port, std::uint8_t value) override { m_ports.out(port, value); }
    void farCall(std::uint16_t, std::uint16_t, std::array<std::uint16_t, 8>&) override {}

private:
    // Keys as the program sees them: with code page 437 chosen, typed UTF-8
    // characters become their bytes.
    std::optional<std::uint8_t> takeKey(bool block) {
        for (;;) {
            if (m_decodedNext < m_decodedCount) return m_decoded[m_decodedNext++];
            const auto key = block ? m_keys.waitKey() : m_keys.pollKey();
            if (!key || !m_cp437) return key;
            m_decodedCount = m_keyDecoder.feed(*key, m_decoded);
            m_decodedNext = 0;
        }
    }

    bool m_stdinIsTerminal;
    bool m_stdoutIsTerminal;
    bool m_cp437;
    Utf8KeyDecoder m_keyDecoder;
    std::array<std::uint8_t, 4> m_decoded{};
    unsigned m_decodedNext = 0;
    unsigned m_decodedCount = 0;
    CrashFlush m_crashFlush;   // before the buffers, so it is undone after them
    OutputBuffer m_console;
    KeyReader m_keys;
    DeviceOutput m_printer;
    DeviceOutput m_auxOut;
    DeviceInput m_auxIn;
    DriveTable m_drives;
    PortSpace m_ports;
    std::optional<RawTerminal> m_terminal;
};

}  // namespace

std::unique_ptr<Host> makePosixHost(const HostOptions& options) {
    // A write past the process's file-size limit is a full disk to the
    // program ("Disk"), not a signal that ends the interpreter.
    ::signal(SIGXFSZ, SIG_IGN);
    return std::make_unique<PosixHost>(options);
}

}  // namespace host
