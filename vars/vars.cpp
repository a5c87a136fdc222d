#include "vars/vars.h"

#include "exec/errors.h"

namespace vars {

void clearVariables(startup::Machine& m) {
    // The heads are the first allocation of an empty table; the block always
    // holds at least them (it starts at one paragraph and grows on demand).
    m.memory.variablesTop = kChainHeads;
    if (!m.memory.growVariablesTo(kFirstEntry)) exec::raise(exec::ErrorCode::MemoryFull);
    for (std::uint16_t i = kChainHeads; i < kFirstEntry; ++i) m.setVar(i, 0);
    m.memory.variablesTop = kFirstEntry;
    m.vars.variableCreated = false;
    m.run.functionsRegistered = false;
    m.context.defaultSegment = m.memory.dataSegment();
}

void rollBackCreation(startup::Machine& m) {
    m.memory.variablesTop = m.vars.lastCreatedEntry;
    m.setVar(m.vars.lastCreatedLink, 0);
    m.setVar(static_cast<std::uint16_t>(m.vars.lastCreatedLink + 1), 0);
    m.vars.variableCreated = false;
}

void clearFunctionDefinitions(startup::Machine& m) {
    if (!m.run.functionsRegistered) return;
    m.run.functionsRegistered = false;
}

// Function definitions need the variable table's lookup; until then there is
// nothing to register.
void registerFunctions(startup::Machine& m) { m.run.functionsRegistered = true; }

}  // namespace vars
