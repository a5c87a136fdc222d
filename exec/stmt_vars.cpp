// The statements that work on whole variables: DIM, SWAP, BITS, LEN, CALL.
// Their work lies with the variable table (vars/); these are the rows.
#include "exec/statements.h"
#include "vars/vars.h"

namespace exec {

using core::Machine;

Flow dimStatement(Machine& m) {
    vars::dimStatement(m);
    return Flow::Next;
}

Flow swapStatement(Machine& m) {
    vars::swapStatement(m);
    return Flow::Next;
}

Flow bitsStatement(Machine& m) {
    vars::bitsStatement(m);
    return Flow::Next;
}

Flow lenStatement(Machine& m) {
    vars::lenStatement(m);
    return Flow::Next;
}

Flow callStatement(Machine& m) {
    vars::callStatement(m);
    return Flow::Next;
}

}  // namespace exec
