// Bodies of the string functions, and of the numeric functions that take
// strings (ASC, VAL, LEN, MATCH, SEARCH, BITS).
#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "console/console.h"
#include "console/format.h"
#include "core/bytes.h"
#include "core/errors.h"
#include "files/files.h"
#include "expr/internal.h"

namespace expr {

using decimal::Decimal;
using core::ErrorCode;
using core::raise;
using core::Machine;
using vars::StringLocation;

namespace {

std::uint8_t* dataBytes(Machine& m, std::uint16_t offset) { return m.space.data(m.memory.dataBase() + offset); }

void pushUnsigned(Machine& m, std::uint16_t value) { pushDecimal(m, decimal::wholeDecimal(value)); }

// Where the first p from `from` to `last` at which the k bytes of `wanted`
// stand in `text` is sought: a key of one byte by the library's scan; a
// longer one by its first two bytes together, sixteen places at a time (32
// where the processor has the wider compares), the rest of the key compared
// where both stand, a text too short for one look place by place. No byte
// past last + k - 1 is read.
#if defined(__SSE2__)

// The first of the places q + i, for the bits i of `both`, where the key's
// bytes after its first two stand as well, or -1.
[[gnu::always_inline]] inline std::int32_t confirmedPlace(const std::uint8_t* text, std::uint32_t q, std::uint32_t both,
                                                          const std::uint8_t* wanted, std::uint32_t k) {
    for (; both != 0; both &= both - 1) {
        const std::uint32_t at = q + static_cast<std::uint32_t>(__builtin_ctz(both));
        if (k == 2 || std::memcmp(text + at + 2, wanted + 2, k - 2) == 0) return static_cast<std::int32_t>(at);
    }
    return -1;
}

// k >= 2, sixteen places at a time.
std::int32_t pairPlace(const std::uint8_t* text, std::uint32_t p, std::uint32_t last, const std::uint8_t* wanted,
                       std::uint32_t k) {
    const __m128i first = _mm_set1_epi8(static_cast<char>(wanted[0]));
    const __m128i second = _mm_set1_epi8(static_cast<char>(wanted[1]));
    // The places q .. q + 15 where both bytes stand, as bits; it reads
    // bytes q .. q + 16, within the text while q + 15 < last.
    auto candidates = [&](std::uint32_t q) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + q));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + q + 1));
        return static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second))));
    };
    for (; p + 16 <= last; p += 16)
        if (const std::int32_t at = confirmedPlace(text, p, candidates(p), wanted, k); at >= 0) return at;
    // The last places in one look that ends at last, those before p (looked
    // at already) left out.
    if (p <= last && last >= 16) {
        const std::uint32_t q = last - 15;
        return confirmedPlace(text, q, candidates(q) & (~0u << (p - q)), wanted, k);
    }
    for (; p <= last; ++p)
        if (text[p] == wanted[0] && std::memcmp(text + p + 1, wanted + 1, k - 1) == 0)
            return static_cast<std::int32_t>(p);
    return -1;
}

#if defined(__x86_64__)
// The places q .. q + 31 where both bytes stand, as bits; it reads bytes
// q .. q + 32.
[[gnu::target("avx2")]] [[gnu::always_inline]] inline std::uint32_t wideCandidates(const std::uint8_t* text,
                                                                                  std::uint32_t q, __m256i first,
                                                                                  __m256i second) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + q));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + q + 1));
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, second))));
}

// k >= 2, 32 places at a time; a text too short for one look to pairPlace.
[[gnu::target("avx2")]] std::int32_t widePairPlace(const std::uint8_t* text, std::uint32_t p, std::uint32_t last,
                                                   const std::uint8_t* wanted, std::uint32_t k) {
    if (last < 32) return pairPlace(text, p, last, wanted, k);
    const __m256i first = _mm256_set1_epi8(static_cast<char>(wanted[0]));
    const __m256i second = _mm256_set1_epi8(static_cast<char>(wanted[1]));
    for (; p + 32 <= last; p += 32)
        if (const std::int32_t at = confirmedPlace(text, p, wideCandidates(text, p, first, second), wanted, k); at >= 0)
            return at;
    if (p > last) return -1;
    // As pairPlace ends: one look that ends at last.
    const std::uint32_t q = last - 31;
    return confirmedPlace(text, q, wideCandidates(text, q, first, second) & (~0u << (p - q)), wanted, k);
}

const bool kWideComparesPresent = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
bool wideCompares = kWideComparesPresent;
#endif

#endif

std::int32_t firstPlace(const std::uint8_t* text, std::uint32_t from, std::uint32_t last, const std::uint8_t* wanted,
                        std::uint32_t k) {
#if defined(__SSE2__)
    if (k >= 2) {
#if defined(__x86_64__)
        if (wideCompares) return widePairPlace(text, from, last, wanted, k);
#endif
        return pairPlace(text, from, last, wanted, k);
    }
#endif
    for (std::uint32_t p = from; p <= last; ++p) {
        const void* hit = std::memchr(text + p, wanted[0], last - p + 1);
        if (hit == nullptr) break;
        p = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(hit) - text);
        if (std::memcmp(text + p + 1, wanted + 1, k - 1) == 0) return static_cast<std::int32_t>(p);
    }
    return -1;
}

// A string argument ending at a comma or the closing parenthesis, pushed as
// evaluateString pushes it. A lone string variable, the commonest argument,
// is copied from its storage without the operand's dispatch; anything else,
// and a depth budget too near its end, goes the general way.
[[gnu::always_inline]] inline StringTemp stringArgument(Machine& m) {
    const std::uint16_t at = m.program.textPointer;
    const std::uint8_t b = m.text(at);
    if (core::isLetter(b)) {
        const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(at + 1));
        const std::uint8_t next = m.text(static_cast<std::uint16_t>(at + 2));
        if ((attribute & (vars::kStringName | vars::kFunctionName | vars::kParenFollows)) == vars::kStringName &&
            (next == ',' || next == ')') && vars::namesVariable(attribute) &&
            kStatementDepth + m.expr.depthUsed + kLevelDepth <= kDepthBudget) {
            m.program.textPointer = static_cast<std::uint16_t>(at + 2);
            const std::uint16_t start = m.stack.top;
            return {start, pushStringOperand(m, b, attribute)};
        }
    }
    return evaluateString(m);
}

}  // namespace

void setWideStringScan([[maybe_unused]] bool on) {
#if defined(__SSE2__) && defined(__x86_64__)
    wideCompares = on && kWideComparesPresent;
#endif
}

// ---- numeric results ----

void ascFunction(Machine& m) {
    const StringLocation s = evaluateStringValue(m);
    const Decimal code = s.length == 0 ? decimal::kMinusOne : decimal::wholeDecimal(vars::bytesOf(m, s)[0]);
    expectCloseParen(m);
    pushDecimal(m, code);
}

void lenFunction(Machine& m) {
    const StringLocation s = evaluateStringValue(m);
    expectCloseParen(m);
    pushUnsigned(m, s.length);
}

// The number at the start of the text; after it only a space (and anything
// beyond it) may follow.
void valFunction(Machine& m) {
    constexpr std::size_t kTextLimit = 31;
    const StringLocation s = evaluateStringValue(m);
    std::array<std::uint8_t, kTextLimit + 1> text{};
    const auto bytes = vars::bytesOf(m, s);
    const std::size_t n = std::min(bytes.size(), kTextLimit);
    std::copy_n(bytes.begin(), n, text.begin());
    std::size_t start = 0;
    while (text[start] == ' ') ++start;
    const decimal::ParsedNumber parsed = decimal::parseNumber(std::span<const std::uint8_t>(text.data(), n + 1), start);
    if (parsed.outcome != decimal::ParseOutcome::Found || parsed.next <= start) raise(ErrorCode::Value);
    std::uint8_t last = text[parsed.next];
    if (last == 0 || last == ' ') last = text[parsed.next - 1];
    if (!((last >= '0' && last <= '9') || last == '.')) raise(ErrorCode::Value);
    expectCloseParen(m);
    pushDecimal(m, parsed.value);
}

// MATCH(s, t [, n]): where t first lies wholly in s at or after position n.
void matchFunction(Machine& m) {
    constexpr std::uint16_t kMaxStart = 32768;
    const std::uint16_t base = m.stack.top;
    const StringTemp s = stringArgument(m);
    expectComma(m);
    const StringTemp t = stringArgument(m);
    std::uint16_t from = 1;
    if (matchComma(m)) {
        from = fetchUnsigned(m);
        if (from < 1 || from > kMaxStart) raise(ErrorCode::OutOfBounds);
    }
    expectCloseParen(m);
    m.stack.top = base;   // both are read where they lie, before the push
    std::uint16_t found = 0;
    if (from - 1u < s.length && t.length != 0 && t.length <= s.length) {
        const std::int32_t p =
            firstPlace(dataBytes(m, s.start), from - 1u, s.length - t.length, dataBytes(m, t.start), t.length);
        if (p >= 0) found = static_cast<std::uint16_t>(p + 1);
    }
    pushUnsigned(m, found);
}

namespace {

int compareBytes(const std::uint8_t* a, const std::uint8_t* b, std::uint16_t n) {
    for (std::uint16_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

}  // namespace

// SEARCH([MIN | MAX] v relation key [, step]).
void searchFunction(Machine& m) {
    enum class Mode : std::uint8_t { First, Smallest, Largest };
    constexpr std::uint16_t kMaxKey = 255;
    Mode mode = Mode::First;
    if (matchToken(m, program::tokenByte(program::Token::Min))) {
        mode = Mode::Smallest;
    } else if (matchToken(m, program::tokenByte(program::Token::Max))) {
        mode = Mode::Largest;
    } else if (peekToken(m) >= program::kFirstToken) {
        raise(ErrorCode::Syntax);
    }
    const vars::VariableReference v = variableReference(m);
    if (!v.isString()) raise(ErrorCode::Type);
    const std::uint8_t relation = nextToken(m);
    if (!isComparison(relation)) raise(ErrorCode::Syntax);
    const StringTemp key = stringArgument(m);
    if (key.length > kMaxKey) raise(ErrorCode::Length);
    std::int32_t step = 1;
    if (matchComma(m)) {
        step = fetchSigned(m);
        if (step == 0) raise(ErrorCode::OutOfBounds);
    }
    expectCloseParen(m);
    m.stack.top = key.start;

    const std::uint16_t k = key.length;
    const std::uint16_t length = v.string.length;
    std::int32_t chosen = -1;
    if (k != 0 && k <= length) {
        const std::uint8_t* text = m.space.data(vars::linearOf(m, v.string.area, v.string.data));
        const std::uint8_t* wanted = dataBytes(m, key.start);
        const std::int32_t last = length - k;
        if (mode == Mode::First && step == 1 && relation == program::tokenByte(program::Token::Equal)) {
            // The commonest search, the first part equal to the key: as MATCH finds it.
            chosen = firstPlace(text, 0, static_cast<std::uint32_t>(last), wanted, k);
        } else {
            for (std::int32_t p = step > 0 ? 0 : last; p >= 0 && p <= last; p += step) {
                if (!relationHolds<ErrorCode::Syntax>(relation, compareBytes(text + p, wanted, k))) continue;
                if (chosen < 0) {
                    chosen = p;
                    if (mode == Mode::First) break;
                    continue;
                }
                const int order = compareBytes(text + p, text + chosen, k);
                if ((mode == Mode::Smallest && order < 0) || (mode == Mode::Largest && order > 0)) chosen = p;
            }
        }
    }
    const std::uint16_t within = chosen < 0 ? 0 : static_cast<std::uint16_t>(chosen + 1);
    m.functions.lastPosition = within;
    const std::uint16_t offset = v.string.slice ? v.string.sliceOffset() : 0;
    pushUnsigned(m, within == 0 ? 0 : static_cast<std::uint16_t>(within + offset));
}

vars::BitField readBitField(Machine& m) {
    const vars::VariableReference s = vars::readVariableReference(m);
    if (!s.isString()) raise(ErrorCode::Type);
    expectComma(m);
    const std::uint32_t position = fetchUnsigned(m);
    std::uint32_t width = 1;
    if (matchToken(m, ':')) {
        width = fetchUnsigned(m);
        if (width < 1 || width > 16) raise(ErrorCode::OutOfBounds);
    }
    expectCloseParen(m);
    if (position + width - 1 > 0xFFFF) raise(ErrorCode::OutOfBounds);
    if (s.string.length < 8192 && position + width > 8u * s.string.length) raise(ErrorCode::OutOfBounds);
    return {s.string.data, static_cast<std::uint16_t>(position), static_cast<std::uint8_t>(width)};
}

void bitsFunction(Machine& m) {
    const vars::BitField f = readBitField(m);
    pushUnsigned(m, vars::readBits(m, f));
}

// ---- string results ----

std::uint16_t chrFunction(Machine& m) { return chrAfterFirst(m, static_cast<std::uint8_t>(fetchUnsigned(m))); }

std::uint16_t chrAfterFirst(Machine& m, std::uint8_t first) {
    std::uint8_t last = first;
    if (matchComma(m)) {
        last = static_cast<std::uint8_t>(fetchUnsigned(m));
        if (last < first) return 0;
    }
    const std::uint16_t count = static_cast<std::uint16_t>(last - first + 1);
    const std::uint16_t at = reserve(m, count);
    std::uint8_t* p = dataBytes(m, at);
    for (std::uint16_t i = 0; i < count; ++i) p[i] = static_cast<std::uint8_t>(first + i);
    return count;
}

// STR$(x [, f]): the text PRINT would give x under format f, or under the
// default format.
std::uint16_t strFunction(Machine& m) {
    constexpr std::size_t kFormatTextLimit = 20;
    evaluateNumeric(m);
    const std::uint16_t number = static_cast<std::uint16_t>(m.stack.top - 1);
    const decimal::NumberFormat saved = m.console.currentFormat;
    m.console.currentFormat = m.console.defaultFormat;
    if (matchComma(m)) {
        const StringLocation f = evaluateStringValue(m);
        std::array<std::uint8_t, kFormatTextLimit> text{};
        const auto bytes = vars::bytesOf(m, f);
        const std::size_t n = std::min(bytes.size(), kFormatTextLimit);
        std::copy_n(bytes.begin(), n, text.begin());
        (void)console::parseFormatText(m, std::span<const std::uint8_t>(text.data(), n));
    }
    decimal::NumberText out;
    const decimal::DecStatus status = decimal::formatNumber(dataNumber(m, number), m.console.currentFormat, out);
    m.console.currentFormat = saved;
    raiseOnStatus(status);
    m.stack.top = static_cast<std::uint16_t>(number - (kNumberSize - 1));
    const std::string_view text = out.text();
    const std::uint16_t at = reserve(m, text.size());
    std::copy(text.begin(), text.end(), dataBytes(m, at));
    return static_cast<std::uint16_t>(text.size());
}

// INPUT$(n [, c]): c bytes from channel n; a negative n polls the keyboard.
std::uint16_t inputFunction(Machine& m) {
    const std::int16_t channel = fetchSigned(m);
    std::uint16_t count = 1;
    if (matchComma(m)) count = fetchUnsigned(m);
    if (count == 0) return 0;
    if (channel < 0) {
        const std::uint16_t at = reserve(m, 1);
        *dataBytes(m, at) = console::pollKey(m);
        return 1;
    }
    if (channel > 255) raise(ErrorCode::OutOfBounds);
    const std::uint16_t at = reserve(m, count);
    if (channel >= files::kFirstFileChannel) {
        // Byte by byte, each from channel n, with FileChannel put back after
        // each, as a function inside a PRINT item must leave it.
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::uint8_t saved = m.files.fileChannel;
            files::requireOpenChannel(m, static_cast<std::uint16_t>(channel));
            const std::uint8_t b = files::readByte(m);
            m.files.fileChannel = saved;
            *dataBytes(m, static_cast<std::uint16_t>(at + i)) = b;
        }
        return count;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint8_t key = console::readKey(m, static_cast<std::uint8_t>(channel));
        *dataBytes(m, static_cast<std::uint16_t>(at + i)) = key;
    }
    return count;
}

std::uint16_t reverseFunction(Machine& m) {
    const StringTemp s = evaluateString(m);
    std::uint8_t* p = dataBytes(m, s.start);
    std::reverse(p, p + s.length);
    return s.length;
}

std::uint16_t trimFunction(Machine& m) {
    const StringTemp s = evaluateString(m);
    std::uint8_t* p = dataBytes(m, s.start);
    std::uint16_t first = 0;
    std::uint16_t end = s.length;
    while (first < end && p[first] == ' ') ++first;
    while (end > first && p[end - 1] == ' ') --end;
    std::copy(p + first, p + end, p);
    m.stack.top = static_cast<std::uint16_t>(s.start + (end - first));
    return static_cast<std::uint16_t>(end - first);
}

// XLATE$(s, a, b): every byte a(i) of s becomes b(i); a later pair wins.
std::uint16_t xlateFunction(Machine& m) {
    const StringTemp s = evaluateString(m);
    expectComma(m);
    const StringTemp a = evaluateString(m);
    expectComma(m);
    const StringTemp b = evaluateString(m);
    m.stack.top = static_cast<std::uint16_t>(s.start + s.length);
    std::array<std::uint8_t, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i);
    const std::uint8_t* from = dataBytes(m, a.start);
    const std::uint8_t* to = dataBytes(m, b.start);
    for (std::uint16_t i = 0; i < std::min(a.length, b.length); ++i) table[from[i]] = to[i];
    std::uint8_t* p = dataBytes(m, s.start);
    for (std::uint16_t i = 0; i < s.length; ++i) p[i] = table[p[i]];
    return s.length;
}

std::uint16_t inpStringFunction(Machine& m) {
    const std::uint16_t port = fetchUnsigned(m);
    const std::uint16_t at = reserve(m, 1);
    *dataBytes(m, at) = m.host.portIn(port);
    return 1;
}

// ROTATE$(s, n): s as one bit string, rotated n bits right (n < 0: left).
std::uint16_t rotateFunction(Machine& m) {
    constexpr std::int16_t kMaxSteps = 255;
    const StringTemp s = evaluateString(m);
    expectComma(m);
    const std::int16_t n = fetchSigned(m);
    if (n == 0 || s.length == 0) return s.length;
    if (n > kMaxSteps || n < -kMaxSteps) raise(ErrorCode::OutOfBounds);
    const std::uint32_t bits = 8u * s.length;
    std::uint32_t right = static_cast<std::uint32_t>(n < 0 ? -n : n) % bits;
    if (n < 0) right = (bits - right) % bits;
    if (right == 0) return s.length;
    std::uint8_t* p = dataBytes(m, s.start);
    // Whole bytes first, then the remaining bits with one carry pass.
    std::rotate(p, p + (s.length - right / 8) % s.length, p + s.length);
    const unsigned k = right % 8;
    if (k != 0) {
        std::uint8_t carry = static_cast<std::uint8_t>(p[s.length - 1] << (8 - k));
        for (std::uint16_t i = 0; i < s.length; ++i) {
            const std::uint8_t b = p[i];
            p[i] = static_cast<std::uint8_t>((b >> k) | carry);
            carry = static_cast<std::uint8_t>(b << (8 - k));
        }
    }
    return s.length;
}

}  // namespace expr
