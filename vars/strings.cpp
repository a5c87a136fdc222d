// String records, substring ranges, subscripts and the resolution of a name
// in program text to its storage.
#include "core/errors.h"
#include "expr/recursion.h"
#include "program/program.h"
#include "program/reader.h"
#include "vars/vars.h"

namespace vars {

using core::ErrorCode;
using core::raise;
using core::Machine;

namespace {

// Turns names and ranges in the program text into places in storage. readVariableReference takes a
// letter and an attribute byte and hands over to the string, array or scalar path. Substring
// ranges are worked out as a zero-based offset and a count, each range relative to the one before,
// and trimmed to what the string holds. The functions move the text pointer as they read, so they
// must be called in the order of the text. storeString and the bit functions then work on the
// resolved places.
constexpr std::uint8_t kColon = ':';

// A range of a shape read before: the same fetches and checks as below, the
// text pointer where the reading below has it at each.
void knownOffsetAndCount(Machine& m, const expr::RangeEntry& e, std::uint32_t& offset, std::uint32_t& count) {
    using expr::RangeShape;
    // Ranges count characters from 1, so 0 is refused here as in the uncached reading, and the
    // offset is one less.
    const std::uint16_t first = expr::fetchKnownUnsigned(m, e.first);
    if (first == 0) raise(ErrorCode::OutOfBounds);
    offset = first - 1u;
    m.program.textPointer = static_cast<std::uint16_t>(e.first.end + 1);   // the separator
    switch (e.shape) {
    // 0x10000 exceeds any 16-bit length, so the trimming in oneRange cuts it to the rest of the
    // string. The separator in this shape is the ')' itself, so the pointer is already past it.
    case RangeShape::ToEnd: count = 0x10000; return;
    case RangeShape::One:
        // In this shape the ')' stands right behind the colon and is stepped over here.
        m.program.textPointer = static_cast<std::uint16_t>(m.program.textPointer + 1);
        count = 1;
        return;
    case RangeShape::Count: count = expr::fetchKnownUnsigned(m, e.second); break;
    case RangeShape::Last: {
        const std::uint16_t last = expr::fetchKnownUnsigned(m, e.second);
        // Both ends are included: 3 to 5 gives three characters. A last position before the first
        // gives an empty range, not an error.
        count = last < first ? 0 : last - first + 1u;
        break;
    }
    case RangeShape::None: raise(ErrorCode::InternalSystem);
    }
    m.program.textPointer = static_cast<std::uint16_t>(e.second.end + 1);   // the ')'
}

// One range at the text pointer, just after its '('.
SubstringRange oneRange(Machine& m, std::uint16_t length) {
    // In a string of 10, (3) gives offset 2 and count 8, (3,5) gives 2 and 3, (3:4) gives 2 and 4,
    // (3:) gives 2 and 1, (:4) gives 6 and 4, and (:) gives 9 and 1.
    std::uint32_t offset = 0;
    std::uint32_t count = 0;
    if (const expr::RangeEntry* known = expr::knownRange(m)) {
        knownOffsetAndCount(m, *known, offset, count);
    } else if (program::matchToken(m, kColon)) {
        if (program::matchToken(m, ')')) {
            // For an empty string the count of 1 is trimmed to 0 below.
            offset = length == 0 ? 0 : length - 1u;
            count = 1;
        } else {
            const std::uint16_t n = expr::fetchUnsigned(m);
            program::expectCloseParen(m);
            // Asking for more characters than there are starts at the first one, and the trimming
            // limits the count to the whole string.
            offset = n > length ? 0 : length - n;
            count = n;
        }
    } else {
        const std::uint16_t first = expr::fetchUnsigned(m);
        if (first == 0) raise(ErrorCode::OutOfBounds);
        offset = first - 1u;
        const std::uint8_t separator = program::nextToken(m);
        if (separator == ')') {
            count = 0x10000;   // to the end
        } else if (separator == ',') {
            const std::uint16_t last = expr::fetchUnsigned(m);
            program::expectCloseParen(m);
            count = last < first ? 0 : last - first + 1u;
        } else if (separator == kColon) {
            if (program::matchToken(m, ')')) {
                count = 1;
            } else {
                count = expr::fetchUnsigned(m);
                program::expectCloseParen(m);
            }
        } else {
            raise(ErrorCode::Syntax);
        }
    }
    // The offset is limited first, so the subtraction on the next line cannot go below zero. In a
    // string of 4, a first position of 9 ends as offset 4, count 0.
    if (offset > length) offset = length;
    if (count > length - offset) count = length - offset;
    return {static_cast<std::uint16_t>(offset), static_cast<std::uint16_t>(count)};
}

void checkName(std::uint8_t letter) {
    if (!core::isLetter(letter)) raise(ErrorCode::Syntax);
}

}  // namespace

// Ranges may follow one another, each applied to the result of the last. On a string of 10,
// (3,8)(2,3) gives offset 2, count 6, then offset 2 + 1 = 3, count 3.
SubstringRange parseSubstringRange(Machine& m, std::uint16_t length, bool firstOpenTaken) {
    if (!firstOpenTaken) program::expectOpenParen(m);
    std::uint16_t offset = 0;
    std::uint16_t count = length;
    do {
        const SubstringRange r = oneRange(m, count);
        offset = static_cast<std::uint16_t>(offset + r.offset);
        count = r.count;
    } while (program::matchOpenParen(m));
    return {offset, count};
}

void createDefaultString(Machine& m) {
    // Six bytes go before the characters: the capacity, the zero word that ends an empty count
    // list, and the length.
    const std::uint16_t record = allocateVariableSpace(m, 6 + kDefaultCapacity, m.vars.fillCharacter);
    m.setVarWord(record, kDefaultCapacity);
    m.setVarWord(static_cast<std::uint16_t>(record + 2), 0);
    // The new string starts at full length, holding fill characters.
    m.setVarWord(static_cast<std::uint16_t>(record + 4), kDefaultCapacity);
}

// The element of a string array the subscripts at the text pointer choose.
std::uint16_t subscriptedElement(Machine& m, std::uint16_t counts, std::uint16_t capacity,
                                                   bool parenthesis) {
    if (!parenthesis) raise(ErrorCode::Syntax);
    const Subscripted s = readSubscripts(m, counts);
    // Each element is a length word plus its capacity, and the result points at that length word.
    // With capacity 18, index 3 lies 60 bytes in.
    const std::uint32_t at = s.index * (std::uint32_t{capacity} + 2);
    if (at > 0xFFFF) raise(ErrorCode::OutOfBounds);
    return static_cast<std::uint16_t>(s.elements + at);
}

StringRef readStringVariable(Machine& m, std::uint8_t letter, std::uint8_t attribute) {
    return readString(m, letter, attribute);
}

void storeString(Machine& m, const StringRef& target, const StringLocation& source) {
    // A value too long for the target is cut off at its capacity without an error.
    const std::uint16_t n = source.length < target.capacity ? source.length : target.capacity;
    // A substring target keeps the string's length, and if the value is shorter, the rest of the
    // substring keeps its old characters.
    if (!target.slice) m.setVarWord(target.lengthWord, n);
    // A value on the stack cannot overlap a variable: the plain copy.
    if (source.area == Area::Data && target.area == Area::Variables && withinBlock(target.data, n) &&
        withinBlock(source.offset, n))
        copyBytes(m.memory.variablesBytes() + target.data, m.memory.dataBytes() + source.offset, n);
    else
        m.space.move(linearOf(m, target.area, target.data), linearOf(m, source.area, source.offset), n);
}

VariableReference readVariableReference(Machine& m) {
    const std::uint8_t letter = program::peekToken(m);
    checkName(letter);
    // Letter and attribute are adjacent bytes, and both are consumed before any subscripts are
    // read.
    const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(m.program.textPointer + 1));
    m.program.textPointer = static_cast<std::uint16_t>(m.program.textPointer + 2);
    (void)variableKey(attribute);
    if ((attribute & kFunctionName) != 0) raise(ErrorCode::Syntax);
    // Strings are tested before the parenthesis flag, because a string name may carry that flag
    // too and must not be taken for a numeric array.
    if ((attribute & kStringName) != 0)
        return {ReferenceKind::String, 0, readStringVariable(m, letter, attribute)};
    if ((attribute & kParenFollows) != 0)
        return {ReferenceKind::NumericElement, arrayElement(m, letter, attribute), {}};
    return {ReferenceKind::NumericScalar, numericVariable(m, letter, attribute), {}};
}

NameListItem readNameListItem(Machine& m) {
    const std::uint8_t letter = program::nextToken(m);
    checkName(letter);
    const std::uint8_t attribute = program::nextToken(m);
    (void)variableKey(attribute);
    if ((attribute & kFunctionName) != 0) raise(ErrorCode::Syntax);
    // A name list gives arrays as a whole, so the closing parenthesis must follow at once, with no
    // subscripts. Nothing is looked up or created here.
    if ((attribute & kParenFollows) != 0) program::expectCloseParen(m);
    return {letter, attribute};
}

// ---- BITS fields ----

namespace {

// The up to three bytes the field touches, most significant first.
struct FieldBytes {
    std::uint16_t first;
    std::uint8_t count;
    unsigned shift;   // bits right of the field in those bytes
};

// The widest field, 16 bits, starting at bit 7 ends at bit 22 and so touches three bytes, with one
// bit to its right.
FieldBytes fieldBytes(const BitField& f) {
    const std::uint32_t last = std::uint32_t{f.position} + f.width - 1;
    const std::uint16_t firstByte = static_cast<std::uint16_t>(f.position / 8);
    const auto count = static_cast<std::uint8_t>(last / 8 - firstByte + 1);
    return {static_cast<std::uint16_t>(f.data + firstByte), count, static_cast<unsigned>(7 - last % 8)};
}

}  // namespace

// Three bytes make 24 bits, which fit the 32-bit accumulator before the field is shifted down.
std::uint16_t readBits(const Machine& m, const BitField& f) {
    const FieldBytes b = fieldBytes(f);
    std::uint32_t bits = 0;
    for (std::uint8_t i = 0; i < b.count; ++i) bits = (bits << 8) | m.var(static_cast<std::uint16_t>(b.first + i));
    return static_cast<std::uint16_t>((bits >> b.shift) & ((1u << f.width) - 1));
}

// Reads the touched bytes, replaces the field under the mask, and writes them all back, so
// neighbouring bits in the first and last byte survive.
void writeBits(Machine& m, const BitField& f, std::uint16_t value) {
    const FieldBytes b = fieldBytes(f);
    std::uint32_t bits = 0;
    for (std::uint8_t i = 0; i < b.count; ++i) bits = (bits << 8) | m.var(static_cast<std::uint16_t>(b.first + i));
    const std::uint32_t mask = ((1u << f.width) - 1) << b.shift;
    bits = (bits & ~mask) | ((std::uint32_t{value} << b.shift) & mask);
    // Goes backwards because the lowest 8 bits belong to the last byte. The test comes before the
    // decrement, so the unsigned index stops after 0.
    for (std::uint8_t i = b.count; i-- > 0;) {
        m.setVar(static_cast<std::uint16_t>(b.first + i), static_cast<std::uint8_t>(bits));
        bits >>= 8;
    }
}

}  // namespace vars
