// core/files_state.h: the files' state.
// Gathered by Machine (core/machine.h); kept here, at the bottom, so that the
// Machine can hold it by value for the hot paths.
#pragma once

#include <cstdint>

#include "host/host.h"

namespace files {

// Files: for now the program file being loaded; the channel tables join it.
struct FilesState {
    host::FileHandle programFile = -1;
    std::uint32_t programFileSize = 0;
};

}  // namespace files
