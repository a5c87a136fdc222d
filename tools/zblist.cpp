// zblist: program file to program text, on standard output.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/command_line.h"
#include "tools/file_io.h"
#include "tools/tools.h"

namespace {

// Lists one program file as text. The option loop settles a single path, then the file is read
// whole, listed in memory, and written to standard output only once listing has succeeded.
// Failures and listing warnings go to standard error, so redirected output stays pure program
// text.
constexpr const char* kHelp =
    "usage: zblist [OPTION]... FILE.ZBA\n"
    "Writes the program in FILE.ZBA (plain or scrambled) as text to standard output.\n"
    "\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "  --           end of options (for a FILE that starts with '-')\n"
    "\n"
    "Exit status: 0 when listed; 1 for a file that cannot be read or is damaged,\n"
    "or that lists with a warning; 2 for a usage error.\n";

}  // namespace

int main(int argc, char** argv) {
    command_line::Words words(argc, argv);
    std::string path;
    while (!words.done()) {
        if (!words.atOption()) {
            if (!path.empty()) return command_line::usageError("zblist", "only one program file at a time");
            path = words.take();
            continue;
        }
        const std::string_view option = words.takeOption();
        if (option == "--") continue;
        // An empty status means the option was not one that answered() handles, so it falls
        // through to the usage error.
        if (const auto status = command_line::answered(option, "zblist", kHelp)) return *status;
        return command_line::usageError("zblist", "unknown option '" + std::string(option) + "'");
    }
    if (path.empty()) return command_line::usageError("zblist", "no program file given");

    const tools::FileBytes file = tools::readWholeFile(path);
    if (!file.ok()) {
        std::fprintf(stderr, "zblist: %s: %s\n", path.c_str(), file.error.c_str());
        return 1;
    }
    const tools::ListResult result = tools::listProgram(file.bytes);
    if (!result.ok()) {
        std::fprintf(stderr, "zblist: %s: %s\n", path.c_str(), result.error.c_str());
        return 1;
    }
    // Written by size, so a zero byte in the text does not cut it short.
    std::fwrite(result.text.data(), 1, result.text.size(), stdout);
    for (const std::string& warning : result.warnings)
        std::fprintf(stderr, "zblist: %s: %s\n", path.c_str(), warning.c_str());
    // Flushing here lets a late write failure, such as a full disk, still reach the exit status.
    if (std::fflush(stdout) != 0) return 1;
    return result.warnings.empty() ? 0 : 1;
}
