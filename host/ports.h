// host/ports.h: the emulated 8086 I/O port space. Internal to host/.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace host {

// Every port is a latch: it reads back the last byte written to it. A port
// never written reads 0xFF, as an undriven bus does on a PC, so a program
// probing for hardware finds none.
class PortSpace {
public:
    static constexpr std::uint8_t kUnwritten = 0xFF;

    [[nodiscard]] std::uint8_t in(std::uint16_t port) const { return m_ports ? (*m_ports)[port] : kUnwritten; }
    void out(std::uint16_t port, std::uint8_t value) {
        if (!m_ports) {
            m_ports = std::make_unique<std::array<std::uint8_t, 65536>>();
            m_ports->fill(kUnwritten);
        }
        (*m_ports)[port] = value;
    }

private:
    // Made at the first write: most programs never touch a port, and filling
    // 64 KB was a visible share of an empty program's start-up.
    std::unique_ptr<std::array<std::uint8_t, 65536>> m_ports;
};

}  // namespace host
