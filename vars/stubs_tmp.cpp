// Entry points whose bodies are being written; they refuse for now.
#include "exec/errors.h"
#include "vars/vars.h"

namespace vars {

using exec::ErrorCode;
using startup::Machine;

// Because this is [[noreturn]], the functions below that call it can declare a result type and
// still have no return statement. They raise before reading or changing the machine.
[[noreturn]] static void notYet() { exec::raise(ErrorCode::InternalSystem); }

VariableSlot findVariable(Machine&, std::uint8_t, std::uint8_t) { notYet(); }
std::uint16_t numericVariable(Machine&, std::uint8_t, std::uint8_t) { notYet(); }
std::uint16_t allocateVariableSpace(Machine&, std::uint16_t, std::uint8_t) { notYet(); }
FunctionDefinition functionDefinition(Machine&, std::uint8_t, std::uint8_t) { notYet(); }
// The base is asked for on each call, so the result follows a block that has moved. With
// Area::Variables and offset 106 (kFirstEntry), it is variablesBase() + 106.
std::uint32_t linearOf(const Machine& m, Area area, std::uint16_t offset) {
    return (area == Area::Data ? m.memory.dataBase() : m.memory.variablesBase()) + offset;
}
// The span borrows the machine's memory and copies nothing. Its size is s.length as given, not a
// length word read from the block, so length 0 yields an empty span.
std::span<const std::uint8_t> bytesOf(const Machine& m, const StringLocation& s) {
    return {m.space.data(linearOf(m, s.area, s.offset)), s.length};
}
StringRef readStringVariable(Machine&, std::uint8_t, std::uint8_t) { notYet(); }
SubstringRange parseSubstringRange(Machine&, std::uint16_t, bool) { notYet(); }
void storeString(Machine&, const StringRef&, const StringLocation&) { notYet(); }
std::uint16_t pushStringVariable(Machine&, const StringRef&) { notYet(); }
VariableReference readVariableReference(Machine&) { notYet(); }
NameListItem readNameListItem(Machine&) { notYet(); }
std::uint16_t arrayElement(Machine&, std::uint8_t, std::uint8_t) { notYet(); }

}  // namespace vars
