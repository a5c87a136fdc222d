// zbtok: program text to program file.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/file_io.h"
#include "tools/tools.h"

namespace {

int usage() {
    std::fputs("usage: zbtok [--scramble] [-o OUTPUT] FILE.bas\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string source;
    std::string output;
    auto scramble = tools::Scramble::No;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--scramble") {
            scramble = tools::Scramble::Yes;
        } else if (arg == "-o") {
            if (++i >= argc || !output.empty()) return usage();
            output = argv[i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage();
        } else {
            if (!source.empty()) return usage();
            source = arg;
        }
    }
    if (source.empty()) return usage();
    if (output.empty()) output = tools::defaultOutputPath(source);

    const tools::FileBytes text = tools::readWholeFile(source);
    if (!text.ok()) {
        std::fprintf(stderr, "zbtok: %s: %s\n", source.c_str(), text.error.c_str());
        return 1;
    }
    const std::string_view view(reinterpret_cast<const char*>(text.bytes.data()), text.bytes.size());
    const tools::TokenizeResult result = tools::tokenizeProgram(view, scramble);
    if (!result.ok()) {
        std::fprintf(stderr, "%s:%zu: %s\n", source.c_str(), result.errorLine, result.error.c_str());
        return 1;
    }
    if (const std::string error = tools::writeWholeFile(output, result.file); !error.empty()) {
        std::fprintf(stderr, "zbtok: %s: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
