// zbrun [OPTION]... [PROGRAM [WORDS...]]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "host/host.h"
#include "core/machine.h"
#include "startup/observe.h"
#include "startup/startup.h"
#include "tools/command_line.h"

namespace {

// The figures in this text repeat limits enforced in code: A to P and 96 to 960 in main, 127 as
// startup::kCommandTailLimit, 20 lines in LineObserver::writeProfile. Change them together.
constexpr const char* kHelp =
    "usage: zbrun [OPTION]... [PROGRAM [WORDS...]]\n"
    "Runs the program file PROGRAM.ZBA (given without its extension, on the\n"
    "current drive or as B:PROGRAM); with no PROGRAM, AUTORUN.ZBA. The program\n"
    "name and the WORDS form the command tail (at most 127 characters).\n"
    "\n"
    "  --drive X=DIR       map drive X: (A to P) to the host directory DIR;\n"
    "                      A: is the current directory unless mapped\n"
    "  --printer FILE      the printer, channel 1 (default PRN.TXT)\n"
    "  --aux FILE          the auxiliary port, channel 2 (default AUX.TXT)\n"
    "  --memory KB         conventional memory, 96 to 960 (default 640)\n"
    "  --charset cp437|raw show the console's bytes as code page 437 characters\n"
    "                      in UTF-8 and read typed ones back (cp437), or pass\n"
    "                      bytes unchanged (raw); default: cp437 when standard\n"
    "                      output is a terminal, else raw\n"
    "  --trace[=FILE]      write each line number as it starts to run, to\n"
    "                      standard error or FILE\n"
    "  --profile[=FILE]    at the end, the statements and time of the 20 busiest\n"
    "                      lines and the total, to standard error or FILE\n"
    "  -h, --help          show this help and exit\n"
    "  --version           show the version and exit\n"
    "  --                  end of options\n"
    "\n"
    "Exit status: 0 after a normal end, 1 after an error the program did not\n"
    "trap or Ctrl-C (or when standard output could not be written), 2 for a\n"
    "usage error.\n";

int usageError(const std::string& problem) { return command_line::usageError("zbrun", problem); }

// A --trace or --profile destination: standard error, or a file of its own.
struct Report {
    bool on = false;
    std::string path;
    std::FILE* stream = nullptr;
    // An option that is off leaves stream null and still counts as success, so main can call this
    // for both reports; LineObserver takes the null as that half being off.
    bool open(const char* option) {
        if (!on) return true;
        if (path.empty()) {
            stream = stderr;
            return true;
        }
        stream = std::fopen(path.c_str(), "w");
        if (stream == nullptr)
            std::fprintf(stderr, "zbrun: %s: cannot write %s: %s\n", option, path.c_str(), std::strerror(errno));
        return stream != nullptr;
    }
    // A trace or profile that could not be written whole is said so; the
    // exit status stays the program's.
    void close(const char* option) {
        if (stream == nullptr || stream == stderr) return;
        // The error flag has to be read while the stream still exists. fclose writes out what is
        // still buffered and can itself fail, so both results count; it stands first in the test
        // so that it always runs.
        const bool failed = std::ferror(stream) != 0;
        if (std::fclose(stream) != 0 || failed)
            std::fprintf(stderr, "zbrun: %s: could not write all of %s\n", option, path.c_str());
        stream = nullptr;
    }
};

}  // namespace

// Reads the options, joins the remaining words into the command tail, opens the reports, then
// builds host and machine and runs the interpreter. Bad usage returns before a report file is
// opened or the machine exists.
int main(int argc, char** argv) {
    host::HostOptions hostOptions;
    hostOptions.drives[0] = ".";
    hostOptions.printerPath = "PRN.TXT";
    hostOptions.auxPath = "AUX.TXT";
    unsigned memoryKilobytes = 640;
    Report trace;
    Report profile;

    command_line::Words words(argc, argv);
    while (words.atOption()) {
        const std::string_view option = words.takeOption();
        if (option == "--") break;
        if (const auto status = command_line::answered(option, "zbrun", kHelp)) return *status;
        if (option == "--trace" || option == "--profile") {
            Report& report = option == "--trace" ? trace : profile;
            report.on = true;
            if (const auto file = words.attachedValue()) {
                // An empty path means standard error to Report::open, so --trace= is refused
                // instead of quietly being taken as a bare --trace.
                if (file->empty()) return usageError(std::string(option) + "= needs a file name");
                report.path = std::string(*file);
            }
            continue;
        }
        // Tested before a value is asked for, so a mistyped option is reported as unknown and not
        // as lacking a value.
        const bool known = option == "--drive" || option == "--printer" || option == "--aux" ||
                           option == "--memory" || option == "--charset";
        if (!known) return usageError("unknown option '" + std::string(option) + "'");
        const auto given = words.value();
        if (!given) return usageError(std::string(option) + " needs a value");
        const std::string_view value = *given;
        if (option == "--drive") {
            if (value.size() < 3 || value[1] != '=') return usageError("--drive wants X=DIR");
            // Clearing bit 0x20 folds lower case to upper: 'b' (0x62) becomes 'B' (0x42). The
            // range test then keeps the drive index within 0 to 15, with B at 1.
            const char letter = static_cast<char>(value[0] & ~0x20);
            if (letter < 'A' || letter > 'P') return usageError("drive letters run from A to P");
            hostOptions.drives[static_cast<std::size_t>(letter - 'A')] = std::string(value.substr(2));
        } else if (option == "--printer" || option == "--aux") {
            if (value.empty()) return usageError(std::string(option) + " needs a file name");
            (option == "--printer" ? hostOptions.printerPath : hostOptions.auxPath) = std::string(value);
        } else if (option == "--memory") {
            // The text must outlive the end pointer strtoul leaves in it.
            const std::string text(value);
            char* end = nullptr;
            const unsigned long kb = std::strtoul(text.c_str(), &end, 10);
            // In 640K, end stops at the K and not at the terminator. -1 wraps to the largest
            // unsigned long and fails the upper bound, as does a number too large for strtoul.
            if (text.empty() || *end != '\0' || kb < 96 || kb > 960) return usageError("--memory takes 96 to 960 (KB)");
            memoryKilobytes = static_cast<unsigned>(kb);
        } else if (value == "cp437") {
            // Only --charset gets this far, the other four known options having been handled
            // above, so value alone decides.
            hostOptions.charset = host::Charset::Cp437;
        } else if (value == "raw") {
            hostOptions.charset = host::Charset::Raw;
        } else {
            return usageError("--charset takes cp437 or raw");
        }
    }

    std::string tail;
    while (!words.done()) {
        // GAME, 1 and 2 give "GAME 1 2". With no words the tail stays empty, and the interpreter
        // falls back on its default program name.
        if (!tail.empty()) tail += ' ';
        tail += words.take();
    }
    // prepareBasePage would cut a longer tail to the limit without a message, so it is refused
    // here.
    if (tail.size() > startup::kCommandTailLimit) return usageError("the program name and its words exceed 127 characters");
    // Opening with "w" empties an existing file, so this waits until the whole command line has
    // been accepted. If the trace cannot be opened, the profile file is not touched.
    if (!trace.open("--trace") || !profile.open("--profile")) return command_line::kUsageError;

    auto host = host::makePosixHost(hostOptions);
    auto machine = std::make_unique<core::Machine>(*host);
    std::optional<startup::LineObserver> observer;
    // The observer has to be in place before runInterpreter. Its clock starts here, so the
    // profile's total includes start-up and loading.
    if (trace.on || profile.on) {
        observer.emplace(trace.stream, profile.stream);
        console::watchStatements(*machine, &*observer);
    }
    startup::StartOptions options;
    options.commandTail = tail;
    options.memoryKilobytes = static_cast<std::uint16_t>(memoryKilobytes);
    int status = startup::runInterpreter(*machine, options);
    if (observer) observer->writeProfile();
    // Flushed before the check for lost output, so that the last bytes are covered too. A loss
    // changes only a status of 0.
    host->flushOutput();
    if (const auto lost = host->lostConsoleOutput()) {
        std::fprintf(stderr, "zbrun: standard output: %s\n", lost->c_str());
        if (status == 0) status = 1;
    }
    trace.close("--trace");
    profile.close("--profile");
    return status;
}
