#include "exec/statements.h"
#include "expr/expr.h"

namespace exec {

Flow assignmentStatement(startup::Machine& m) {
    expr::assignStatement(m);
    return Flow::Next;
}

}  // namespace exec
