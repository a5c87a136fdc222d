// tools/command_line.h: what the three programs' command lines share: the
// version, the one-line usage error (status 2), and options that take a
// value either as the next word or after '='.
// Header-only, so that zbrun's entry point can use it without the tools'
// library.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#ifndef ZB_VERSION
#define ZB_VERSION "0"
#endif

namespace command_line {

inline constexpr int kUsageError = 2;

inline int usageError(const char* tool, const std::string& problem) {
    std::fprintf(stderr, "%s: %s (try '%s --help')\n", tool, problem.c_str(), tool);
    return kUsageError;
}

inline int version(const char* tool) {
    std::printf("%s %s\n", tool, ZB_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

inline int help(const char* text) {
    std::fputs(text, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// -h, --help and --version, which every tool answers and exits: the exit
// status, or nullopt for any other option.
inline std::optional<int> answered(std::string_view option, const char* tool, const char* helpText) {
    if (option == "-h" || option == "--help") return help(helpText);
    if (option == "--version") return version(tool);
    return std::nullopt;
}

// Reads the words of a command line one by one. Options come first; "--"
// ends them, and so does the first word that does not start with '-' (a
// lone "-" is such a word).
class Words {
public:
    Words(int argc, char** argv) : m_argc(argc), m_argv(argv) {}

    [[nodiscard]] bool done() const { return m_at >= m_argc; }
    [[nodiscard]] bool atOption() const {
        if (done() || m_optionsEnded) return false;
        const std::string_view w = m_argv[m_at];
        return w.size() > 1 && w[0] == '-';
    }
    // Takes the option word; true when it was "--", after which there are no
    // more options.
    std::string_view takeOption() {
        std::string_view w = m_argv[m_at++];
        m_value.reset();
        if (w == "--") {
            m_optionsEnded = true;
            return w;
        }
        if (w.starts_with("--")) {
            if (const auto eq = w.find('='); eq != std::string_view::npos) {
                m_value = w.substr(eq + 1);
                w = w.substr(0, eq);
            }
        }
        return w;
    }
    // The option's value: after '=' or the next word.
    std::optional<std::string_view> value() {
        if (m_value) return std::exchange(m_value, std::nullopt);
        if (done()) return std::nullopt;
        return std::string_view(m_argv[m_at++]);
    }
    // The value only when given after '='.
    std::optional<std::string_view> attachedValue() { return std::exchange(m_value, std::nullopt); }
    [[nodiscard]] bool hasAttachedValue() const { return m_value.has_value(); }
    std::string_view take() { return m_argv[m_at++]; }

private:
    int m_argc;
    char** m_argv;
    int m_at = 1;
    bool m_optionsEnded = false;
    std::optional<std::string_view> m_value;
};

}  // namespace command_line
