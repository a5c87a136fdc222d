// The element cache: the subscripts of an element read once from the text.
#include "expr/element.h"

#include <algorithm>

#include "core/bytes.h"
#include "expr/internal.h"
#include "program/tokens.h"

namespace expr {

using Lookup = vars::VariableLookupCache;

void compileElement(core::Machine& m, ElementEntry& e, std::uint16_t at) {
    e = ElementEntry{};
    e.generation = m.program.textGeneration;
    e.position = at;
    ElementEntry form = e;
    const std::uint8_t letter = m.text(static_cast<std::uint16_t>(at - 2));
    const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(at - 1));
    if (!core::isLetter(letter)) return;
    form.array = Lookup::nameOf(letter, attribute);
    std::uint16_t p = at;
    for (std::size_t i = 0;; ++i) {
        if (i == form.subscripts.size()) return;
        ElementSubscript& s = form.subscripts[i];
        decimal::Decimal value{};
        std::uint16_t end = plainOperandEnd(m, p, &value);
        if (end == 0) return;
        const std::uint8_t after = m.text(end);
        if (after == program::tokenByte(program::Token::Plus) || after == program::tokenByte(program::Token::Minus)) {
            // A scalar and a literal, added or subtracted, in either order.
            const auto second = static_cast<std::uint16_t>(end + 1);
            decimal::Decimal other{};
            end = plainOperandEnd(m, second, &other);
            if (end == 0) return;
            const bool literalFirst = !core::isLetter(m.text(p));
            if (literalFirst == !core::isLetter(m.text(second))) return;
            const std::uint16_t scalar = literalFirst ? second : p;
            s.sumLetter = m.text(scalar);
            s.sumAttribute = m.text(static_cast<std::uint16_t>(scalar + 1));
            s.place = Lookup::nameOf(s.sumLetter, s.sumAttribute);
            s.sum = true;
            s.minus = after == program::tokenByte(program::Token::Minus);
            s.literalFirst = literalFirst;
            s.operand = literalFirst ? value : other;
            // A whole literal below 65536, exactly (no fraction cut off).
            const decimal::UnsignedResult whole = decimal::decimalToUnsigned(s.operand);
            s.operandWhole = whole.value;
            s.wholeOperand = whole.status == decimal::DecStatus::Ok &&
                             decimal::unsignedToDecimal(whole.value).bytes == s.operand.bytes;
            // A scalar heads its evaluation without a level of its own.
            const std::uint16_t depth = (literalFirst ? 2 * kLevelDepth : kLevelDepth) + kOperatorDepth;
            form.sumDepth = static_cast<std::uint8_t>(std::max<std::uint16_t>(form.sumDepth, depth));
        } else if (core::isLetter(m.text(p))) {
            s.letter = m.text(p);
            s.attribute = m.text(static_cast<std::uint16_t>(p + 1));
            s.place = Lookup::nameOf(s.letter, s.attribute);
        } else {
            const decimal::UnsignedResult r = decimal::decimalToUnsigned(value);
            s.whole = r.value;
            s.hasWhole = r.status == decimal::DecStatus::Ok;
            form.literal = true;
            form.lastLiteral = value;
        }
        form.count = static_cast<std::uint8_t>(i + 1);
        const std::uint8_t separator = m.text(end);
        p = static_cast<std::uint16_t>(end + 1);
        if (separator == ')') break;
        if (separator != ',') return;
    }
    form.end = p;
    e = form;
}

bool elementAgrees(core::Machine& m, const ElementEntry& e, std::uint16_t at) {
    ElementEntry fresh{};
    compileElement(m, fresh, at);
    if (fresh.end != e.end || fresh.count != e.count || fresh.literal != e.literal || fresh.sumDepth != e.sumDepth) return false;
    if (e.literal && fresh.lastLiteral.bytes != e.lastLiteral.bytes) return false;
    if (e.end != 0 && (fresh.array.index != e.array.index || fresh.array.chain != e.array.chain)) return false;
    for (std::size_t i = 0; e.end != 0 && i < e.count; ++i) {
        const ElementSubscript& a = fresh.subscripts[i];
        const ElementSubscript& b = e.subscripts[i];
        if (a.whole != b.whole || a.hasWhole != b.hasWhole || a.letter != b.letter || a.attribute != b.attribute ||
            a.place.index != b.place.index || a.place.chain != b.place.chain || a.sum != b.sum ||
            a.minus != b.minus || a.literalFirst != b.literalFirst || a.operand.bytes != b.operand.bytes ||
            a.sumLetter != b.sumLetter || a.sumAttribute != b.sumAttribute || a.wholeOperand != b.wholeOperand ||
            a.operandWhole != b.operandWhole)
            return false;
    }
    return true;
}

std::uint16_t sumElement(core::Machine& m, ElementEntry& e, std::uint8_t letter, std::uint8_t attribute,
                         std::uint16_t stackTop) {
    return knownElement<false, true>(m, e, letter, attribute, stackTop);
}

std::uint16_t elementFormEnd(core::Machine& m, std::uint16_t at) {
    ElementEntry scratch{};
    compileElement(m, scratch, at);
    return scratch.end;
}

}  // namespace expr
