// expr/condition_quick.h: the commonest condition of all, a numeric scalar
// compared with a literal (IF K < 1000), answered inline for the statement
// loop from the expression's cached form, without evaluateCondition's call.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "core/machine.h"
#include "expr/expr.h"
#include "expr/internal.h"
#include "expr/run_stack.h"
#include "vars/vars.h"

namespace expr {

// Whether the kept form e agrees with a fresh reading of the text at `at`
// (debug builds' check of every hit).
[[nodiscard]] bool formAgrees(core::Machine& m, const ExpressionEntry& e, std::uint16_t at);
// evaluateCondition for the form e kept for the text at the TextPointer.
[[nodiscard]] bool evaluateKeptCondition(core::Machine& m, const ExpressionEntry& e);

// Each comparison's truth for the orderings Below, Equal and Above, as bits
// 0 to 2, from GreaterEqual on.
inline constexpr std::array<std::uint8_t, 6> kComparisonHolds = {
    0b110,   // GreaterEqual
    0b011,   // LessEqual
    0b101,   // NotEqual
    0b001,   // Less
    0b010,   // Equal
    0b100,   // Greater
};
static_assert(static_cast<int>(NumericOperation::Greater) - static_cast<int>(NumericOperation::GreaterEqual) == 5);

// evaluateCondition, with the condition whose kept form is a scalar the
// variable lookup cache knows compared with a literal answered here, leaving
// what evaluateCondition leaves (the truth value where the scalar was
// pushed, the literal above it, the TextPointer after the literal); any
// other kept form is taken without a second lookup of it.
[[gnu::always_inline]] inline bool conditionQuick(core::Machine& m) {
    const std::uint16_t at = m.program.textPointer;
    const ExpressionEntry& e = m.expressions.slot(at);
    if (!ExpressionCache::holds(e, at, m.program.textGeneration)) [[unlikely]]
        return evaluateCondition(m);
    if (!e.comparison || e.operands[0].kind != ExpressionKind::Scalar ||
        e.operands[1].kind != ExpressionKind::Literal || !m.expressions.enabled)
        return evaluateKeptCondition(m, e);
    // As evaluateCondition asks before the chain: room for two values, the
    // depth budget.
    const std::uint16_t top = m.stack.top;
    if (std::uint32_t{top} + 2 * kNumberSize > m.memory.stackLimit() ||
        kStatementDepth + m.expr.depthUsed + 4 * kLevelDepth + 2 * kOperatorDepth > kDepthBudget) [[unlikely]]
        return evaluateKeptCondition(m, e);
    const ExpressionOperand& scalar = e.operands[0];
    const auto* place = vars::cachedPlace(m, scalar.name, scalar.attribute, {scalar.nameIndex, scalar.nameChain});
    if (place == nullptr) [[unlikely]]
        return evaluateKeptCondition(m, e);
    assert(formAgrees(m, e, at));
    decimal::Decimal left;
    std::memcpy(left.bytes.data(), m.memory.variablesBytes() + place->entry + (kEntryNumberTop - 7), kNumberSize);
    const decimal::Decimal& right = e.operands[1].value;
    const int order = static_cast<int>(decimal::compareDecimal(left, right));
    const unsigned comparison = e.operations[0] - static_cast<unsigned>(NumericOperation::GreaterEqual);
    const bool holds = ((kComparisonHolds[comparison] >> (order + 1)) & 1) != 0;
    std::uint8_t* const slots = m.memory.dataBytes() + top;
    std::memcpy(slots, (holds ? decimal::kOne : decimal::kZero).bytes.data(), kNumberSize);
    std::memcpy(slots + kNumberSize, right.bytes.data(), kNumberSize);
    m.program.textPointer = e.operands[1].after;
    return holds;
}

}  // namespace expr
