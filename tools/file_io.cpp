/*
 * Reads a file into memory in one go, replaces a file by way of a temporary one, and derives a
 * program file's name from its source's; read and write failures come back as text, empty meaning
 * success.
 */
#include "tools/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace tools {

FileBytes readWholeFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return {{}, "is a directory"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {{}, std::strerror(errno)};
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {{}, "read error"};
    return {std::move(bytes), {}};
}

std::string writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    // The process id keeps two processes that write the same path from sharing one temporary file.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return std::strerror(errno);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk shows in the stream state before the rename.
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            return "write error";
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        // Copied first, since std::remove may change errno.
        const std::string error = std::strerror(errno);
        std::remove(temp.c_str());
        return error;
    }
    return {};
}

std::string defaultOutputPath(const std::string& sourcePath) {
    std::filesystem::path p(sourcePath);
    std::string base = p.stem().string();
    for (char& c : base)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return (p.parent_path() / (base + ".ZBA")).string();
}

}  // namespace tools
