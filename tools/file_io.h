// tools/file_io.h: whole-file reading and all-or-nothing writing for the tools.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tools {

struct [[nodiscard]] FileBytes {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success
    [[nodiscard]] bool ok() const { return error.empty(); }
};

FileBytes readWholeFile(const std::string& path);

// Writes a temporary file beside path and renames it over path, so a failed
// write never leaves a partial file. Returns the error text, empty on success.
[[nodiscard]] std::string writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

// FILE.bas -> FILE.ZBA beside it, the base name in upper case.
[[nodiscard]] std::string defaultOutputPath(const std::string& sourcePath);

}  // namespace tools
