// The machine is declared at the bottom (core/) and assembled here, at the
// top, where every subsystem its memory manager calls back into is known.
#include "core/frames.h"
#include "core/machine.h"

#include "core/errors.h"
#include "expr/run_stack.h"
#include "files/files.h"
#include "vars/vars.h"

namespace core {

namespace {

memory::MemoryManager::Hooks hooksFor(Machine* m) {
    memory::MemoryManager::Hooks h;
    h.context = m;
    h.resetRunStack = [](void* c) { core::resetRunStack(*static_cast<Machine*>(c)); };
    h.clearVariables = [](void* c) { vars::clearVariables(*static_cast<Machine*>(c)); };
    h.programRunning = [](void* c) { return static_cast<Machine*>(c)->run.programRunning; };
    h.stackTop = [](void* c) { return static_cast<Machine*>(c)->stack.top; };
    h.programEnd = [](void* c) { return static_cast<Machine*>(c)->program.programEnd; };
    h.releaseBuffers = [](void* c, std::uint16_t from, std::uint16_t to) {
        files::releaseBuffers(*static_cast<Machine*>(c), from, to);
    };
    h.fail = [](void*, memory::Failure f) {
        raise(f == memory::Failure::MemoryFull ? ErrorCode::MemoryFull : ErrorCode::InternalSystem);
    };
    return h;
}

}  // namespace

Machine::Machine(host::Host& h) : host(h), memory(space, hooksFor(this)) {}

}  // namespace core
