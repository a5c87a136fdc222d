// Typed records and text lines on FileChannel.
//
// A record's first byte tells what it is: 0x02 or 0x03 a string, a BCD
// digit pair 1x-9x a number, the mark byte the end of the data written. So
// a number record of zero starts with 0x10 like every other number.
#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/errors.h"
#include "files/files.h"

namespace files {

using core::ErrorCode;
using core::raise;
using core::Machine;

namespace {

constexpr std::uint8_t kLongString = 0x02;
constexpr std::uint8_t kShortString = 0x03;
constexpr std::uint8_t kZeroLead = 0x10;
constexpr std::uint8_t kCR = 0x0D;
constexpr std::uint8_t kLF = 0x0A;

// How many of the first `limit` bytes come before the first mark, CR or LF:
// sixteen at a time where the run is long enough, reading none past limit.
std::size_t plainRun(const std::uint8_t* bytes, std::size_t limit, std::uint8_t mark) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i marks = _mm_set1_epi8(static_cast<char>(mark));
    const __m128i crs = _mm_set1_epi8(static_cast<char>(kCR));
    const __m128i lfs = _mm_set1_epi8(static_cast<char>(kLF));
    auto stops = [&](std::size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, marks), _mm_cmpeq_epi8(v, crs)), _mm_cmpeq_epi8(v, lfs));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(hit));
    };
    for (; i + 16 <= limit; i += 16)
        if (const std::uint32_t hit = stops(i); hit != 0) return i + static_cast<std::size_t>(__builtin_ctz(hit));
    // The rest in one look that ends at limit, the bytes before i (seen
    // already) left out.
    if (i < limit && limit >= 16) {
        const std::size_t at = limit - 16;
        const std::uint32_t hit = stops(at) & (~0u << (i - at));
        return hit != 0 ? at + static_cast<std::size_t>(__builtin_ctz(hit)) : limit;
    }
#endif
    while (i < limit && bytes[i] != mark && bytes[i] != kCR && bytes[i] != kLF) ++i;
    return i;
}

bool isNumberLead(std::uint8_t b) {
    const std::uint8_t high = b >> 4;
    return high >= 1 && high <= 9 && (b & 0x0F) <= 9;
}

// Adds one to the last of the mantissa bytes with decimal carry; a carry out
// of the first makes 0.1 x 10^(E+1).
// Out of line: inlined into the record writer, it draws a false warning.
[[gnu::noinline]] void roundUp(std::array<std::uint8_t, 10>& bytes, std::size_t mantissaBytes, std::uint8_t& exponent) {
    for (std::size_t i = mantissaBytes; i-- > 0;) {
        std::uint8_t b = bytes[i];
        if ((b & 0x0F) < 9) {
            bytes[i] = static_cast<std::uint8_t>(b + 1);
            return;
        }
        b = static_cast<std::uint8_t>(b & 0xF0);
        if ((b >> 4) < 9) {
            bytes[i] = static_cast<std::uint8_t>(b + 0x10);
            return;
        }
        bytes[i] = 0;
    }
    bytes[0] = kZeroLead;
    // The exponent's own seven bits must not run into the sign.
    if ((exponent & 0x7F) == 0x7F) raise(ErrorCode::OutOfBounds);
    exponent = static_cast<std::uint8_t>(exponent + 1);
}

}  // namespace

void writeNumberRecord(Machine& m, const decimal::Decimal& value) {
    const std::size_t n = m.files.numberRecordSize;
    // Eight bytes, the usual size, hold the whole Decimal unrounded: written
    // in place where the block holds them.
    if (n == 8) [[likely]] {
        if (std::uint8_t* at = heldBytes(m, 8)) [[likely]] {
            if (decimal::isZero(value)) {
                constexpr std::array<std::uint8_t, 8> kZeroRecord{kZeroLead};
                std::memcpy(at, kZeroRecord.data(), 8);
            } else {
                std::memcpy(at, value.bytes.data(), 8);
            }
            stepHeld(m, 8, true);
            return;
        }
    }
    std::array<std::uint8_t, 10> record{};
    std::uint8_t exponent = value.bytes[7];
    if (decimal::isZero(value)) {
        record[0] = kZeroLead;
        exponent = 0;
    } else {
        const std::size_t kept = std::min<std::size_t>(n - 1, 7);
        std::copy_n(value.bytes.begin(), kept, record.begin());
        if (kept < 7 && value.bytes[kept] >= 0x50) roundUp(record, kept, exponent);
    }
    record[n - 1] = exponent;
    writeBytes(m, std::span<const std::uint8_t>(record.data(), n));
}

decimal::Decimal readNumberRecord(Machine& m) {
    const std::size_t n = m.files.numberRecordSize;
    // Eight bytes are the Decimal itself: read in place where the block
    // holds them.
    if (n == 8) [[likely]] {
        if (const std::uint8_t* at = heldBytes(m, 8)) [[likely]] {
            if ((at[0] >> 4) == 0 || (at[0] >> 4) >= 0xA) raise(ErrorCode::Type);
            decimal::Decimal d;
            std::memcpy(d.bytes.data(), at, 8);
            stepHeld(m, 8, false);
            return d;
        }
    }
    const std::uint8_t lead = peekByte(m);
    if ((lead >> 4) == 0 || (lead >> 4) >= 0xA) raise(ErrorCode::Type);
    std::array<std::uint8_t, 10> record{};
    readBytes(m, std::span<std::uint8_t>(record.data(), n));
    decimal::Decimal d = decimal::kZero;
    std::uint8_t exponent = record[n - 1];
    std::copy_n(record.begin(), std::min<std::size_t>(n - 1, 7), d.bytes.begin());
    if (n > 8 && exponent != 0 && record[7] >= 0x50) {
        std::array<std::uint8_t, 10> mantissa{};
        std::copy_n(record.begin(), 7, mantissa.begin());
        roundUp(mantissa, 7, exponent);
        std::copy_n(mantissa.begin(), 7, d.bytes.begin());
    }
    d.bytes[7] = exponent;
    return d;
}

void writeStringRecord(Machine& m, std::span<const std::uint8_t> characters) {
    const std::size_t length = characters.size();
    if (length < 256) {
        putByte(m, kShortString);
        putByte(m, static_cast<std::uint8_t>(length));
    } else {
        putByte(m, kLongString);
        putByte(m, static_cast<std::uint8_t>(length >> 8));
        putByte(m, static_cast<std::uint8_t>(length));
    }
    writeBytes(m, characters);
}

std::uint16_t readStringHeader(Machine& m) {
    const std::uint8_t type = readByte(m);
    const std::uint8_t first = readByte(m);
    if (type == kShortString) return first;
    if (type != kLongString) raise(ErrorCode::Type);
    return static_cast<std::uint16_t>((first << 8) | readByte(m));
}

std::uint8_t recordType(Machine& m, std::uint8_t channel) {
    syncAllSizes(m);
    if (selectFileChannel(m, channel) == ChannelState::Closed) raise(ErrorCode::File);
    if (channelPosition(m, channel) >= logicalSize(m, channel)) return 0;
    const std::uint8_t b = peekByte(m);
    if (b == m.files.markByte) return 0;
    if (b == kLongString || b == kShortString) return 1;
    if (isNumberLead(b)) return 2;
    return 3;
}

std::size_t readTextLine(Machine& m, std::array<std::uint8_t, kLineLimit>& into) {
    m.files.readMode = 1;
    const std::uint8_t channel = m.files.fileChannel;
    const std::uint8_t mark = m.files.markByte;
    const std::uint32_t end = dataEnd(m, channel);
    auto more = [&] { return channelPosition(m, channel) < end; };
    // The bytes from the position to the end of its block or of the data,
    // read in place: the byte that stops a run and the one after it are
    // looked at there while they lie in the same block.
    std::span<const std::uint8_t> block = bytesInBlock(m, end);
    // Nothing is left at a mark, and nothing past the end of the data,
    // whatever a buffer still holds there. The line also ends where the data
    // end, so that a last line that fills its block is not lost to a look at
    // the block after it.
    if (block.empty() || block[0] == mark) raise(ErrorCode::Type);
    std::size_t n = 0;
    for (;;) {
        const std::size_t i = plainRun(block.data(), std::min(block.size(), into.size() - n), mark);
        std::copy_n(block.data(), i, into.data() + n);
        n += i;
        if (i == block.size()) {
            skipBytes(m, static_cast<std::uint32_t>(i));
            if (!more()) break;
            block = bytesInBlock(m, end);
            continue;
        }
        const std::uint8_t b = block[i];
        if (b == mark) {
            skipBytes(m, static_cast<std::uint32_t>(i));
            break;
        }
        if (b == kCR) {
            if (i + 1 < block.size()) {
                skipBytes(m, static_cast<std::uint32_t>(block[i + 1] == kLF ? i + 2 : i + 1));
                break;
            }
            skipBytes(m, static_cast<std::uint32_t>(i + 1));
            if (more() && peekByte(m) == kLF) skipBytes(m, 1);
            break;
        }
        if (n == into.size()) {
            skipBytes(m, static_cast<std::uint32_t>(i));
            break;
        }
        skipBytes(m, static_cast<std::uint32_t>(i + 1));
        into[n++] = b;
        // An LF CR pair is one line break inside the text, as the console
        // echo writes it.
        if (b == kLF && more() && peekByte(m) == kCR) skipBytes(m, 1);
        if (!more()) break;
        block = bytesInBlock(m, end);
    }
    return n;
}

}  // namespace files
