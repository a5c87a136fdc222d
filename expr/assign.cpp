#include "exec/statements.h"

namespace exec {

// Assignment arrives with the expression evaluator.
Flow assignmentStatement(startup::Machine& m) { return unavailableStatement(m); }

}  // namespace exec
