// zbtok: program text to program file.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/command_line.h"
#include "tools/file_io.h"
#include "tools/tools.h"

namespace {

// Turns program text into a program file in three stages: the option loop collects names and
// modes, tokenizeProgram works on the whole text in memory, and the output is written last. Every
// failure returns before or at that write, so an error in the text leaves an existing output file
// as it was. Warnings travel with the result and are printed even when tokenizing fails.
constexpr const char* kHelp =
    "usage: zbtok [OPTION]... FILE.bas\n"
    "Tokenizes the program text FILE.bas into a program file, FILE.ZBA beside it.\n"
    "\n"
    "  -o OUTPUT    write the program file to OUTPUT instead\n"
    "  --scramble   write the scrambled form\n"
    "  -w           do not warn about the dialect's traps\n"
    "  --strict     make those warnings errors (nothing is written then)\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "  --           end of options (for a FILE that starts with '-')\n"
    "\n"
    "Warnings (FILE.bas:LINE: warning: ...) name text that tokenizes but most\n"
    "likely does not mean what it says, and how to write it instead.\n"
    "\n"
    "Exit status: 0 when written; 1 for an error in the text (or, with\n"
    "--strict, a warning) or a file that cannot be read or written (nothing is\n"
    "written then); 2 for a usage error.\n";

}  // namespace

int main(int argc, char** argv) {
    command_line::Words words(argc, argv);
    std::string source;
    std::string output;
    auto scramble = tools::Scramble::No;
    // -w and --strict set this same variable, so when both are given the later one on the command
    // line wins.
    enum class Warnings { Shown, Silenced, Errors } warnings = Warnings::Shown;
    while (!words.done()) {
        if (!words.atOption()) {
            if (!source.empty()) return command_line::usageError("zbtok", "only one program text at a time");
            source = words.take();
            continue;
        }
        const std::string_view option = words.takeOption();
        if (option == "--") continue;
        if (const auto status = command_line::answered(option, "zbtok", kHelp)) return *status;
        if (option == "--scramble") {
            scramble = tools::Scramble::Yes;
        } else if (option == "-w") {
            warnings = Warnings::Silenced;
        } else if (option == "--strict") {
            warnings = Warnings::Errors;
        } else if (option == "-o" || option == "--output") {
            const auto value = words.value();
            // An empty name is refused because an empty output string stands for "no -o yet", both
            // in the next check and when the default is chosen.
            if (!value || value->empty()) return command_line::usageError("zbtok", "-o needs a file name");
            if (!output.empty()) return command_line::usageError("zbtok", "-o given twice");
            output = *value;
        } else {
            return command_line::usageError("zbtok", "unknown option '" + std::string(option) + "'");
        }
    }
    if (source.empty()) return command_line::usageError("zbtok", "no program text given");
    // The default is derived only after the loop, so -o may come before or after the source name.
    if (output.empty()) output = tools::defaultOutputPath(source);

    const tools::FileBytes text = tools::readWholeFile(source);
    if (!text.ok()) {
        std::fprintf(stderr, "zbtok: %s: %s\n", source.c_str(), text.error.c_str());
        return 1;
    }
    // The view borrows the bytes of text without copying them, so text has to stay alive and
    // unchanged while tokenizeProgram runs.
    const std::string_view view(reinterpret_cast<const char*>(text.bytes.data()), text.bytes.size());
    const tools::TokenizeResult result = tools::tokenizeProgram(view, scramble);
    // Printed ahead of the error check, so the warnings a failed result carries are shown too.
    if (warnings != Warnings::Silenced) {
        const char* kind = warnings == Warnings::Errors ? "error" : "warning";
        for (const tools::Warning& w : result.warnings)
            std::fprintf(stderr, "%s:%zu: %s: %s\n", source.c_str(), w.line, kind, w.message.c_str());
    }
    if (!result.ok()) {
        std::fprintf(stderr, "%s:%zu: %s\n", source.c_str(), result.errorLine, result.error.c_str());
        return 1;
    }
    // With --strict a program that tokenized well still stops here, ahead of the write.
    if (warnings == Warnings::Errors && !result.warnings.empty()) return 1;
    // An empty string from writeWholeFile means success; anything else is the message to print.
    if (const std::string error = tools::writeWholeFile(output, result.file); !error.empty()) {
        std::fprintf(stderr, "zbtok: %s: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
