// Bodies of the numeric built-in functions that take numbers: the math
// library, integer parts and rounding, MIN and MAX, RND, POLY, and the ones
// that look at the machine (INP, VARPTR, FREE, INDEX).
#include <array>

#include "core/errors.h"
#include "decimal/math.h"
#include "expr/internal.h"

namespace expr {

using decimal::Decimal;
using core::ErrorCode;
using core::raise;
using core::Machine;

namespace {

// The stack top lies one byte past the last one pushed, so top - 1 is the top byte of the number
// there: with the top at 108 the number fills 100 to 107 and 107 is returned. It holds only while
// a number is on top.
std::uint16_t topOf(const Machine& m) { return static_cast<std::uint16_t>(m.stack.top - 1); }

// The operand's slot becomes the result's slot, so the stack level does not change. checked raises
// before the store, which leaves the operand as it was when F fails.
template <decimal::DecResult (*F)(Decimal)>
void checkedInPlace(Machine& m) {
    const std::uint16_t at = topOf(m);
    setDataNumber(m, at, checked(F(dataNumber(m, at))));
}

// For functions that return a plain Decimal: there is no status to check, so these bodies raise
// nothing for a bad operand.
template <Decimal (*F)(Decimal)>
void inPlace(Machine& m) {
    const std::uint16_t at = topOf(m);
    setDataNumber(m, at, F(dataNumber(m, at)));
}

}  // namespace

void sqrFunction(Machine& m) { checkedInPlace<decimal::sqrDecimal>(m); }
void logFunction(Machine& m) { checkedInPlace<decimal::logDecimal>(m); }
void lnFunction(Machine& m) { checkedInPlace<decimal::lnDecimal>(m); }
void expFunction(Machine& m) { checkedInPlace<decimal::expDecimal>(m); }
void sinFunction(Machine& m) { checkedInPlace<decimal::sinDecimal>(m); }
void cosFunction(Machine& m) { checkedInPlace<decimal::cosDecimal>(m); }
void tanFunction(Machine& m) { checkedInPlace<decimal::tanDecimal>(m); }
void atnFunction(Machine& m) { checkedInPlace<decimal::atnDecimal>(m); }
void asnFunction(Machine& m) { checkedInPlace<decimal::asnDecimal>(m); }
void acsFunction(Machine& m) { checkedInPlace<decimal::acsDecimal>(m); }
// PI has no operand to replace, so it pushes a new number, and it has no row in kPureBodies.
void piFunction(Machine& m) { pushDecimal(m, decimal::kPi); }

void intFunction(Machine& m) { inPlace<decimal::intDecimal>(m); }
void ceilFunction(Machine& m) { inPlace<decimal::ceilDecimal>(m); }
void fixFunction(Machine& m) { inPlace<decimal::fixDecimal>(m); }
void fracFunction(Machine& m) { inPlace<decimal::fracDecimal>(m); }
void absFunction(Machine& m) { inPlace<decimal::absDecimal>(m); }

namespace {

// Gives a function that cannot fail the signature of PureFunction, so that both sorts fit one
// table.
template <Decimal (*F)(Decimal)>
decimal::DecResult exact(Decimal x) {
    return {F(x), decimal::DecStatus::Ok};
}

// The bodies above that only replace the number on top by a function of it,
// with that function, and the function whose kept results may answer first.
struct PureBody {
    NumericBody body;
    PureFunction value;
    // The rows from INT on leave this at Count, which stands for no kept results.
    decimal::KeptFunction kept = decimal::KeptFunction::Count;
};
using decimal::KeptFunction;
// A row's place here is its index in both tables below, and one less than the number pureFunction
// returns for it.
constexpr PureBody kPureBodies[] = {
    {sqrFunction, decimal::sqrDecimal, KeptFunction::Sqr}, {logFunction, decimal::logDecimal, KeptFunction::Log},
    {lnFunction, decimal::lnDecimal, KeptFunction::Ln},    {expFunction, decimal::expDecimal, KeptFunction::Exp},
    {sinFunction, decimal::sinDecimal, KeptFunction::Sin}, {cosFunction, decimal::cosDecimal, KeptFunction::Cos},
    {tanFunction, decimal::tanDecimal, KeptFunction::Tan}, {atnFunction, decimal::atnDecimal, KeptFunction::Atn},
    {asnFunction, decimal::asnDecimal, KeptFunction::Asn}, {acsFunction, decimal::acsDecimal, KeptFunction::Acs},
    {intFunction, exact<decimal::intDecimal>},             {ceilFunction, exact<decimal::ceilDecimal>},
    {fixFunction, exact<decimal::fixDecimal>},             {fracFunction, exact<decimal::fracDecimal>},
    {absFunction, exact<decimal::absDecimal>},
};
// The loops below run to kPureFunctions, so a row added or removed must change that constant too.
static_assert(std::size(kPureBodies) == kPureFunctions);

}  // namespace

const std::array<PureFunction, kPureFunctions> kPureFunctionTable = [] {
    std::array<PureFunction, kPureFunctions> values{};
    for (std::size_t i = 0; i < kPureFunctions; ++i) values[i] = kPureBodies[i].value;
    return values;
}();

// Filled from the same rows in the same order as kPureFunctionTable, so one index serves both.
const std::array<decimal::KeptFunction, kPureFunctions> kPureKeptTable = [] {
    std::array<decimal::KeptFunction, kPureFunctions> kept{};
    for (std::size_t i = 0; i < kPureFunctions; ++i) kept[i] = kPureBodies[i].kept;
    return kept;
}();

// Numbers start at 1 because 0 means the body is not in the table: sinFunction, in row 4, gives 5,
// while its table entries are at index 4.
std::uint8_t pureFunction(NumericBody body) {
    for (std::size_t i = 0; i < kPureFunctions; ++i)
        if (kPureBodies[i].body == body) return static_cast<std::uint8_t>(i + 1);
    return 0;
}

void modFunction(Machine& m) {
    // The right operand is on top and goes first. Its bytes stay readable after the pop, since
    // nothing is pushed before the result overwrites the left operand.
    const std::uint16_t right = popNumber(m);
    const std::uint16_t left = topOf(m);
    setDataNumber(m, left, checked(decimal::modDecimal(dataNumber(m, left), dataNumber(m, right))));
}

// ROUND(x) or ROUND(x, n), x on top.
void roundFunction(Machine& m) {
    const std::uint16_t at = topOf(m);
    if (matchComma(m)) {
        // Reading the digits leaves the stack level as it was, so the offset taken before still
        // designates x.
        const std::uint16_t digits = fetchUnsigned(m);
        setDataNumber(m, at, checked(decimal::roundDigits(dataNumber(m, at), digits)));
    } else {
        setDataNumber(m, at, decimal::roundDecimal(dataNumber(m, at)));
    }
    expectCloseParen(m);
}

// SGN(x) or SGN(a, b): b is evaluated where a stood.
void sgnFunction(Machine& m) {
    if (matchComma(m)) {
        // Copied out before b is evaluated, because that evaluation pushes over the slot just
        // popped.
        const Decimal a = dataNumber(m, popNumber(m));
        evaluateNumeric(m);
        const std::uint16_t at = topOf(m);
        setDataNumber(m, at, decimal::sgnFunction(a, dataNumber(m, at)));
    } else {
        const std::uint16_t at = topOf(m);
        setDataNumber(m, at, decimal::sgnDecimal(dataNumber(m, at)));
    }
    expectCloseParen(m);
}

namespace {

// MIN and MAX: the first argument is the choice; a later one takes over
// only when it is strictly better.
void chooseOne(Machine& m, bool (*replaces)(const Decimal&, const Decimal&)) {
    // The best value so far stays in the first argument's slot, and each candidate is pushed above
    // it and popped again.
    const std::uint16_t choice = topOf(m);
    std::uint16_t position = 1;
    std::uint16_t chosen = 1;
    while (matchComma(m)) {
        evaluateNumeric(m);
        const Decimal candidate = dataNumber(m, popNumber(m));
        ++position;
        // A tie keeps the earlier argument: MIN(5, 3, 3) takes the second, the third does not
        // replace it, and INDEX then gives 2.
        if (replaces(dataNumber(m, choice), candidate)) {
            setDataNumber(m, choice, candidate);
            chosen = position;
        }
    }
    expectCloseParen(m);
    // Stored after the last argument, so a MIN or MAX nested in one cannot leave its own position
    // behind, and INDEX inside an argument still sees an earlier call's.
    m.functions.lastPosition = chosen;
}

}  // namespace

void minFunction(Machine& m) { chooseOne(m, decimal::minReplaces); }
void maxFunction(Machine& m) { chooseOne(m, decimal::maxReplaces); }
void indexFunction(Machine& m) { pushDecimal(m, decimal::unsignedToDecimal(m.functions.lastPosition)); }

void rndFunction(Machine& m) {
    const std::uint16_t at = topOf(m);
    // Gathered before the result is stored: the text pointer, the operand's slot and the
    // variables' top go to the generator beside its own state.
    const decimal::RandomMix mix{m.program.textPointer, at, m.memory.variablesTop};
    setDataNumber(m, at, checked(decimal::rndDecimal(m.functions.random, dataNumber(m, at), mix)));
}

// POLY(x, element, n): the n + 1 elements from the named one on are the
// coefficients, c0 first; they are not checked against the array's end.
void polyFunction(Machine& m) {
    constexpr std::uint16_t kMaxDegree = 255;
    const std::uint16_t at = topOf(m);
    expectComma(m);
    const vars::VariableReference element = vars::readVariableReference(m);
    // A scalar or a string is refused, since the coefficients are read on from an array element.
    if (element.kind != vars::ReferenceKind::NumericElement) raise(ErrorCode::Type);
    expectComma(m);
    const std::uint16_t degree = fetchUnsigned(m);
    if (degree == 0 || degree > kMaxDegree) raise(ErrorCode::OutOfBounds);
    std::array<std::uint8_t, (kMaxDegree + 1) * kNumberSize> coefficients{};
    // The reference designates the element's top byte, the last of its 8, so the first lies 7
    // lower.
    const std::uint16_t first = static_cast<std::uint16_t>(element.number - (kNumberSize - 1));
    // A polynomial of degree n has n + 1 coefficients: degree 2 copies 3 of them, 24 bytes.
    const std::size_t bytes = (degree + 1u) * kNumberSize;
    // Each offset is cut to 16 bits, so a run past the end of the block's offsets wraps round to
    // 0.
    for (std::size_t i = 0; i < bytes; ++i) coefficients[i] = m.var(static_cast<std::uint16_t>(first + i));
    setDataNumber(m, at,
                  checked(decimal::polyOverElements(std::span<const std::uint8_t>(coefficients.data(), bytes),
                                                    dataNumber(m, at))));
    expectCloseParen(m);
}

void inpFunction(Machine& m) {
    const std::uint16_t port = popUnsigned(m);
    pushDecimal(m, decimal::unsignedToDecimal(m.host.portIn(port)));
}

// [variable]: where the value lies in the variables block.
void varptrFunction(Machine& m) {
    const vars::VariableReference ref = vars::readVariableReference(m);
    expectToken(m, ']');
    // A string gives the offset of its first byte, but a number that of its top byte, the last of
    // its 8.
    pushDecimal(m, decimal::unsignedToDecimal(ref.isString() ? ref.string.data : ref.number));
}

// The bytes the variables may still grow by.
void freeFunction(Machine& m) {
    (void)popNumber(m);
    const memory::SegmentDescriptor& block = m.memory.descriptor(memory::BlockType::Variables);
    // The descriptor's index is its distance from the start of the array, so block must stay a
    // reference into that array, not a copy.
    const auto index = static_cast<std::uint16_t>(&block - m.memory.descriptors().data());
    // The room left below the present limit, plus 16 bytes for each paragraph the block can still
    // grow: 256 left and 16 paragraphs give 512.
    const std::uint32_t free = std::uint32_t{m.memory.variablesLimit()} - m.memory.variablesTop +
                               16u * m.memory.growableParagraphs(index);
    // The limit is compared by itself because the unsigned difference wraps, and the growth could
    // bring it back into range: 10 bytes over with one paragraph to grow would give 6.
    if (m.memory.variablesLimit() < m.memory.variablesTop || free > 0xFFFF) raise(ErrorCode::InternalSystem);
    pushDecimal(m, decimal::unsignedToDecimal(static_cast<std::uint16_t>(free)));
}

}  // namespace expr
