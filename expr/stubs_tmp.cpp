// Entry points whose bodies are being written; they refuse for now.
#include "exec/errors.h"
#include "expr/expr.h"

namespace expr {

using exec::ErrorCode;
using startup::Machine;

// Gives the evaluator's entry points definitions that link but do no work: each goes straight to
// notYet, which raises InternalSystem. Arguments are unnamed and untouched, so the machine is as
// the caller left it when the error is raised. A program may hold one definition per signature, so
// a stub must go when a real body for it is linked.
[[noreturn]] static void notYet() { exec::raise(ErrorCode::InternalSystem); }

void raiseOnStatus(decimal::DecStatus) { notYet(); }
void evaluateNumeric(Machine&) { notYet(); }
void evaluateAbove(Machine&, std::uint8_t) { notYet(); }
void evaluateOperand(Machine&) { notYet(); }
// Needs no return value, because notYet is declared noreturn and control cannot reach the closing
// brace; the other non-void entries depend on this too.
AnyValue evaluateAny(Machine&) { notYet(); }
vars::StringLocation evaluateNumericValue(Machine&) { notYet(); }
decimal::Decimal numberAt(const Machine&, const vars::StringLocation&) { notYet(); }
StringTemp evaluateString(Machine&, std::uint8_t) { notYet(); }
vars::StringLocation evaluateStringValue(Machine&) { notYet(); }
std::uint16_t evaluateStringOperand(Machine&) { notYet(); }
std::uint16_t popUnsigned(Machine&) { notYet(); }
std::uint32_t popLong(Machine&) { notYet(); }
std::uint8_t fetchByte(Machine&) { notYet(); }
std::uint16_t fetchUnsigned(Machine&) { notYet(); }
std::int16_t fetchSigned(Machine&) { notYet(); }
std::uint32_t fetchLong(Machine&) { notYet(); }
Address fetchAddress(Machine&) { notYet(); }
void assignPoppedNumber(Machine&, const vars::VariableReference&) { notYet(); }
void assignNumber(Machine&, const vars::VariableReference&, const decimal::Decimal&) { notYet(); }
void assignString(Machine&, const vars::VariableReference&, const vars::StringLocation&) { notYet(); }
void assignStringLiteral(Machine&, const vars::StringRef&) { notYet(); }
void assignStatement(Machine&) { notYet(); }

}  // namespace expr
