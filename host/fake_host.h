// host/fake_host.h: a Host for tests.
// Keys come from a script (a byte string), with pollKey behaving as over a
// terminal (it takes the next scripted key) or over a stream (it only
// reports interrupt()). Console, printer and auxiliary output are captured
// as strings. Drives A: and B: are fresh host directories under a temporary
// directory that goes away with the fake, served by the same drive code as
// the real host; C: and above do not exist. Ports behave as in the real
// host: a latch per port, 0xFF until written.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/console_io.h"
#include "host/host.h"

namespace host {

class DriveTable;
class PortSpace;

class FakeHost final : public Host {
public:
    explicit FakeHost(std::string keys = {}, KeySource source = KeySource::Stream);
    ~FakeHost() override;
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // ---- Test controls ---------------------------------------------------
    void typeKeys(std::string_view keys) { m_keys.append(keys); }
    // As a SIGINT: the next pollKey or waitKey gives 0x03, once per call.
    void interrupt() { ++m_interrupts; }
    void setAuxInput(std::string bytes) { m_auxInput = std::move(bytes); m_auxNext = 0; }
    [[nodiscard]] const std::string& console() const { return m_console; }
    [[nodiscard]] std::string takeConsole() { return std::exchange(m_console, {}); }
    [[nodiscard]] const std::string& printer() const { return m_printer; }
    [[nodiscard]] const std::string& aux() const { return m_aux; }
    [[nodiscard]] int flushCount() const { return m_flushes; }
    // Every block transfer and length setting on an open file, in order.
    struct Transfer {
        enum Kind : std::uint8_t { Read, Write, SetLength } kind;
        FileHandle handle;
        std::uint32_t position;   // the length, for SetLength
        std::uint32_t count;
        bool operator==(const Transfer&) const = default;
    };
    [[nodiscard]] const std::vector<Transfer>& transfers() const { return m_transfers; }
    void clearTransfers() { m_transfers.clear(); }
    // Host directory of a drive's root (1 = A:), "" for a missing drive.
    [[nodiscard]] std::string drivePath(std::uint8_t drive) const;
    // Put or read a file straight in a drive's root, by its host name.
    void writeHostFile(std::uint8_t drive, const std::string& hostName, std::string_view contents);
    [[nodiscard]] std::optional<std::string> readHostFile(std::uint8_t drive,
                                                          const std::string& hostName) const;
    struct FarCall {
        std::uint16_t segment;
        std::uint16_t offset;
        std::array<std::uint16_t, 8> registers;
    };
    [[nodiscard]] const std::vector<FarCall>& farCalls() const { return m_farCalls; }

    // ---- Host ------------------------------------------------------------
    void consoleWrite(std::uint8_t byte) override { m_console.push_back(static_cast<char>(byte)); }
    void flushOutput() override { ++m_flushes; }
    [[nodiscard]] std::optional<std::uint8_t> pollKey() override;
    [[nodiscard]] std::optional<std::uint8_t> waitKey() override;
    [[nodiscard]] KeySource keySource() const override { return m_source; }

    void printerWrite(std::uint8_t byte) override { m_printer.push_back(static_cast<char>(byte)); }
    void auxWrite(std::uint8_t byte) override { m_aux.push_back(static_cast<char>(byte)); }
    [[nodiscard]] std::optional<std::uint8_t> auxRead() override;

    [[nodiscard]] std::uint8_t currentDrive() const override;
    void selectDrive(std::uint8_t drive) override;
    [[nodiscard]] bool hasDrive(std::uint8_t drive) const override;
    [[nodiscard]] OpenResult openFile(const DosName&) override;
    [[nodiscard]] OpenResult createFile(const DosName&) override;
    [[nodiscard]] ReadResult readAt(FileHandle, std::uint32_t position,
                                    std::span<std::uint8_t> into) override;
    [[nodiscard]] HostStatus writeAt(FileHandle, std::uint32_t position,
                                     std::span<const std::uint8_t> from) override;
    [[nodiscard]] HostStatus setLength(FileHandle, std::uint32_t length) override;
    void closeFile(FileHandle) override;
    [[nodiscard]] HostStatus removeFile(const DosName&) override;
    [[nodiscard]] HostStatus renameFile(const DosName& from, const DosName& to) override;
    [[nodiscard]] std::vector<DirectoryEntry> listFiles(const DosName& pattern) override;
    [[nodiscard]] std::uint64_t freeBytes(std::uint8_t drive) override;
    [[nodiscard]] HostStatus changeDirectory(std::uint8_t drive, const std::string& path) override;

    [[nodiscard]] std::uint8_t portIn(std::uint16_t port) override;
    void portOut(std::uint16_t port, std::uint8_t value) override;
    void farCall(std::uint16_t segment, std::uint16_t offset,
                 std::array<std::uint16_t, 8>& registers) override {
        m_farCalls.push_back({segment, offset, registers});
    }

private:
    std::string m_keys;
    std::size_t m_keyNext = 0;
    KeySource m_source;
    LineEndTranslator m_lineEnds;
    int m_interrupts = 0;
    std::string m_console;
    std::string m_printer;
    std::string m_aux;
    std::string m_auxInput;
    std::size_t m_auxNext = 0;
    int m_flushes = 0;
    std::string m_root;   // the temporary directory
    std::unique_ptr<DriveTable> m_drives;
    std::unique_ptr<PortSpace> m_ports;
    std::vector<FarCall> m_farCalls;
    std::vector<Transfer> m_transfers;
};

}  // namespace host
