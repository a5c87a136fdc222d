#include "core/errors.h"
#include "files/files.h"

namespace files {

// Until the buffer pool exists no file channel can be open.
void putFileChar(core::Machine&, std::uint8_t, std::uint8_t) { core::raise(core::ErrorCode::File); }

void selectTextChannel(core::Machine&, std::uint8_t) { core::raise(core::ErrorCode::File); }

void flushAll(core::Machine&) {}

void resetFileTables(core::Machine&) {}

}  // namespace files
