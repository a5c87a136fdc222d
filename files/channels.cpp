#include "exec/errors.h"
#include "files/files.h"

namespace files {

// Until the buffer pool exists no file channel can be open.
void putFileChar(startup::Machine&, std::uint8_t, std::uint8_t) { exec::raise(exec::ErrorCode::File); }

void selectTextChannel(startup::Machine&, std::uint8_t) { exec::raise(exec::ErrorCode::File); }

void flushAll(startup::Machine&) {}

void resetFileTables(startup::Machine&) {}

}  // namespace files
