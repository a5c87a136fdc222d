// zblist: program file to program text, on standard output.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/file_io.h"
#include "tools/tools.h"

int main(int argc, char** argv) {
    if (argc != 2 || (argv[1][0] == '-' && argv[1][1] != '\0')) {
        std::fputs("usage: zblist FILE.ZBA\n", stderr);
        return 2;
    }
    const std::string path = argv[1];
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
    std::fwrite(result.text.data(), 1, result.text.size(), stdout);
    for (const std::string& warning : result.warnings)
        std::fprintf(stderr, "zblist: %s: %s\n", path.c_str(), warning.c_str());
    if (std::fflush(stdout) != 0) return 1;
    return result.warnings.empty() ? 0 : 1;
}
