/*
 * Charges running time and statement counts to program lines and prints line numbers as lines
 * start. Before a statement runs, statementStarting finds its line with lineOf, charges the time
 * since the previous call to the line that was running, and makes the new one current.
 * writeProfile charges the last stretch, so it belongs after the run.
 */
#include "startup/observe.h"

#include <algorithm>

#include "program/program.h"

namespace startup {

using core::Machine;

LineObserver::LineObserver(std::FILE* trace, std::FILE* profile) : m_trace(trace), m_profile(profile) {
    // Line numbers 0 to 65535 sit at 1 to 65536; slot 0 takes the time spent outside any line.
    if (m_profile != nullptr) m_lines.resize(0x10001);
    m_started = m_since = std::chrono::steady_clock::now();
}

std::uint32_t LineObserver::lineOf(const Machine& m, std::uint16_t position) {
    if (position >= m_recordStart && position < m_recordEnd) return m_line;
    // Records move only when the text changes, and every write of the text
    // takes a new text generation.
    if (m_generation != m.program.textGeneration || m_records.empty()) {
        m_generation = m.program.textGeneration;
        m_records.clear();
        // Held in 32 bits so that stepping past 0xFFFF ends the walk instead of wrapping; a length
        // of 0 would never advance, so it ends the walk too.
        std::uint32_t r = program::kFirstRecord;
        while (r <= 0xFFFF && m.text(static_cast<std::uint16_t>(r)) != program::kEndMarker &&
               m.text(static_cast<std::uint16_t>(r)) != 0) {
            m_records.push_back(static_cast<std::uint16_t>(r));
            r += m.text(static_cast<std::uint16_t>(r));
        }
    }
    // Forgets the old record first, so that a return of 0 leaves no range for the shortcut above
    // to match.
    m_recordEnd = 0;
    const auto after = std::upper_bound(m_records.begin(), m_records.end(), position);
    if (after == m_records.begin()) return 0;
    const std::uint16_t start = *(after - 1);
    const std::uint32_t end = std::uint32_t{start} + m.text(start);
    if (position >= end) return 0;
    m_recordStart = start;
    // A record ending at 0x10000 would otherwise be cut to 0, which means none remembered.
    m_recordEnd = static_cast<std::uint16_t>(std::min<std::uint32_t>(end, 0xFFFF));
    return std::uint32_t{m.textWord(static_cast<std::uint16_t>(start + 1))} + 1;
}

void LineObserver::statementStarting(Machine& m) {
    const std::uint16_t position = m.context.statementStart;
    const std::uint32_t before = m_line;
    const bool sameRecord = position >= m_recordStart && position < m_recordEnd;
    const std::uint32_t line = lineOf(m, position);
    if (m_profile != nullptr) {
        const auto now = std::chrono::steady_clock::now();
        m_lines[before].time += now - m_since;
        m_since = now;
        ++m_lines[line].statements;
    }
    // The first statement lies 3 bytes into a record, after the length and line number. A jump
    // back to it prints the line again; moving on to a later statement of the same line does not.
    if (m_trace != nullptr && line != 0 && (!sameRecord || position == m_recordStart + 3u)) {
        // On a terminal the trace and the console share the screen: what
        // the lines before wrote comes first.
        if (m_trace == stderr) m.host.flushOutput();
        std::fprintf(m_trace, "%u\n", line - 1);
    }
    m_line = line;
}

void LineObserver::writeProfile() {
    if (m_profile == nullptr) return;
    const auto now = std::chrono::steady_clock::now();
    m_lines[m_line].time += now - m_since;
    m_since = now;
    using Seconds = std::chrono::duration<double>;
    // Counted from construction, so it includes slot 0, and the percentages shown can add up to
    // less than 100.
    const double total = Seconds(now - m_started).count();
    std::uint64_t statements = 0;
    std::vector<std::uint32_t> ran;
    for (std::uint32_t l = 1; l < m_lines.size(); ++l) {
        if (m_lines[l].statements == 0) continue;
        statements += m_lines[l].statements;
        ran.push_back(l);
    }
    // ran is in line order, and the stable sort keeps that order among equal times.
    std::stable_sort(ran.begin(), ran.end(), [&](std::uint32_t a, std::uint32_t b) {
        return m_lines[a].time > m_lines[b].time;
    });
    std::fprintf(m_profile, "%7s %14s %10s %7s\n", "line", "statements", "seconds", "time");
    const std::size_t shown = std::min<std::size_t>(ran.size(), 20);
    for (std::size_t k = 0; k < shown; ++k) {
        const Line& l = m_lines[ran[k]];
        const double seconds = Seconds(l.time).count();
        std::fprintf(m_profile, "%7u %14llu %10.6f %6.2f%%\n", ran[k] - 1,
                     static_cast<unsigned long long>(l.statements), seconds,
                     total > 0 ? 100.0 * seconds / total : 0.0);
    }
    if (ran.size() > shown) std::fprintf(m_profile, "%7s (%zu more lines)\n", "", ran.size() - shown);
    std::fprintf(m_profile, "%7s %14llu %10.6f %6.2f%%\n", "total", static_cast<unsigned long long>(statements), total,
                 100.0);
    std::fflush(m_profile);
}

}  // namespace startup
