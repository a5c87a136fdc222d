// host/ports.h: the emulated 8086 I/O port space. Internal to host/.
#pragma once

#include <array>
#include <cstdint>

namespace host {

// Every port is a latch: it reads back the last byte written to it. A port
// never written reads 0xFF, as an undriven bus does on a PC, so a program
// probing for hardware finds none.
class PortSpace {
public:
    static constexpr std::uint8_t kUnwritten = 0xFF;

    PortSpace() { m_ports.fill(kUnwritten); }
    [[nodiscard]] std::uint8_t in(std::uint16_t port) const { return m_ports[port]; }
    void out(std::uint16_t port, std::uint8_t value) { m_ports[port] = value; }

private:
    std::array<std::uint8_t, 65536> m_ports;
};

}  // namespace host
