// Token bytes are named from the one token list, program/tokens.h, and
// nowhere written out by hand: a byte constant of 0x80 or above that is no
// token must be listed below with what it is, and no byte of 0x80 or above
// is compared with what a read of the program text gave.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders whose code reads or writes program text.
const char* const kFolders[] = {"core", "exec", "expr", "vars", "console", "program", "files", "startup", "tools"};

// Byte constants of 0x80 and above that are no token bytes.
const std::set<std::string> kNotTokens = {
    "kStringName",          // vars/: the attribute byte's string bit
    "kStringTag",           // core/frames.h: the same bit in a saved item's tag
    "kFormatStripZeros",    // decimal/: a format flag
};

std::string withoutComment(const std::string& line) {
    const auto at = line.find("//");
    return at == std::string::npos ? line : line.substr(0, at);
}

std::vector<std::string> handWrittenTokenBytes() {
    const std::regex constant(R"(constexpr\s+(?:std::)?uint8_t\s+(k\w+)\s*=\s*0x[89A-Fa-f][0-9A-Fa-f]\b)");
    // A byte compared with, or passed to a token primitive beside, a read.
    const std::regex byte(R"((==|!=|<=?|>=?|\(m,)\s*0x[89A-Fa-f][0-9A-Fa-f]\b|0x[89A-Fa-f][0-9A-Fa-f]\s*(==|!=))");
    const std::regex read(R"(\b(text|peekToken|nextToken|matchToken|expectToken|setText)\()");
    std::vector<std::string> found;
    for (const char* folder : kFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(ZB_SOURCE_DIR) / folder)) {
            const fs::path& path = entry.path();
            if (path.extension() != ".cpp" && path.extension() != ".h") continue;
            if (path.filename() == "tokens.h") continue;
            std::ifstream in(path);
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const std::string code = withoutComment(line);
                std::smatch m;
                const bool badConstant = std::regex_search(code, m, constant) && kNotTokens.count(m[1]) == 0;
                const bool badRead = std::regex_search(code, byte) && std::regex_search(code, read);
                if (badConstant || badRead)
                    found.push_back(fs::relative(path, ZB_SOURCE_DIR).string() + ":" + std::to_string(number) + ": " +
                                    line);
            }
        }
    }
    return found;
}

TEST(TokenBytes, AreNamedFromTheTokenList) {
    for (const std::string& where : handWrittenTokenBytes()) ADD_FAILURE() << where;
}

}  // namespace
