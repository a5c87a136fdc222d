// zbrun [options] PROGRAM [words...]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "host/host.h"
#include "core/machine.h"
#include "startup/startup.h"

namespace {

constexpr int kUsageError = 2;

int usage(const char* problem) {
    if (problem) std::fprintf(stderr, "zbrun: %s\n", problem);
    std::fprintf(stderr,
                 "usage: zbrun [--drive X=DIR]... [--printer FILE] [--aux FILE] [--memory KB] [PROGRAM [WORDS...]]\n"
                 "  PROGRAM names PROGRAM.ZBA on the current drive (A: is the current directory);\n"
                 "  with no PROGRAM, AUTORUN.ZBA is run.\n");
    return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
    host::HostOptions hostOptions;
    hostOptions.drives[0] = ".";
    hostOptions.printerPath = "PRN.TXT";
    hostOptions.auxPath = "AUX.TXT";
    unsigned memoryKilobytes = 640;

    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        std::string_view option = argv[i];
        if (option == "--") {
            ++i;
            break;
        }
        if (option == "--help") {
            usage(nullptr);
            return 0;
        }
        if (i + 1 >= argc) return usage("an option needs a value");
        std::string_view value = argv[++i];
        if (option == "--drive") {
            if (value.size() < 3 || value[1] != '=') return usage("--drive wants X=DIR");
            char letter = static_cast<char>(value[0] & ~0x20);
            if (letter < 'A' || letter > 'P') return usage("drive letters run from A to P");
            hostOptions.drives[static_cast<std::size_t>(letter - 'A')] = std::string(value.substr(2));
        } else if (option == "--printer") {
            hostOptions.printerPath = std::string(value);
        } else if (option == "--aux") {
            hostOptions.auxPath = std::string(value);
        } else if (option == "--memory") {
            // The text must outlive the end pointer strtoul leaves in it.
            const std::string text(value);
            char* end = nullptr;
            unsigned long kb = std::strtoul(text.c_str(), &end, 10);
            if (end == nullptr || *end != '\0' || kb < 96 || kb > 960) return usage("--memory takes 96 to 960 (KB)");
            memoryKilobytes = static_cast<unsigned>(kb);
        } else {
            return usage("unknown option");
        }
    }

    std::string tail;
    for (int k = i; k < argc; ++k) {
        if (!tail.empty()) tail += ' ';
        tail += argv[k];
    }
    if (tail.size() > startup::kCommandTailLimit) return usage("the program name and its words exceed 127 characters");

    auto host = host::makePosixHost(hostOptions);
    auto machine = std::make_unique<core::Machine>(*host);
    startup::StartOptions options;
    options.commandTail = tail;
    options.memoryKilobytes = static_cast<std::uint16_t>(memoryKilobytes);
    return startup::runInterpreter(*machine, options);
}
