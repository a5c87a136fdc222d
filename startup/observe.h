// startup/observe.h: --trace and --profile, a statement watcher that never
// touches what the program can see.
// Owns:   its own counts and output streams; nothing of the Machine.
// Offers: LineObserver: the line numbers as lines start to run (trace), and
//         per line the statements started and the time spent (profile).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/machine.h"

namespace startup {

class LineObserver final : public core::StatementWatcher {
public:
    // Either stream may be null: that half is off.
    LineObserver(std::FILE* trace, std::FILE* profile);
    void statementStarting(core::Machine& m) override;
    // The profile's table: the top 20 lines by time, then the total.
    void writeProfile();

private:
    struct Line {
        std::uint64_t statements = 0;
        std::chrono::steady_clock::duration time{};
    };
    // The line of a statement start, 0 (none) outside every record; the
    // record is remembered, so a statement on the same line costs nothing.
    std::uint32_t lineOf(const core::Machine& m, std::uint16_t position);

    std::FILE* m_trace;
    std::FILE* m_profile;
    std::uint32_t m_generation = 0;   // of the text, when the record index was made
    std::vector<std::uint16_t> m_records;   // record starts, ascending
    std::uint16_t m_recordStart = 0;
    std::uint16_t m_recordEnd = 0;    // one past the record's last byte; 0: none remembered
    std::uint32_t m_line = 0;         // of the last statement, with 1 added (0: none)
    std::vector<Line> m_lines;        // by line number, with 1 added
    std::chrono::steady_clock::time_point m_since{};
    std::chrono::steady_clock::time_point m_started{};
};

}  // namespace startup
