// Number records of every size: the bytes written, the value read back, and
// a random sequence of writes, positions and reads over several channels
// against a plain model of each file's bytes.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "decimal/decimal.h"
#include "core/errors.h"
#include "files/files.h"
#include "support/test_machine.h"

namespace {

// Number records are checked byte by byte against tables, and channel traffic against models kept
// in plain strings. The fixture opens host files through the same name parsing and channel calls
// throughout. The table tests write or read one record and compare both the Decimal and the bytes
// on disk. The two random tests repeat each operation on the model, and depend on sizes being
// synced before positions move, so that model and channels agree on the length.
decimal::Decimal number(const std::string& text) {
    const auto parsed = decimal::parseNumber(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0);
    return parsed.value;
}

std::string hex(const std::string& bytes) {
    std::string s;
    char b[4];
    // The loop variable is unsigned so that a byte such as C1 prints as two digits and not
    // sign-extended. Two digits, a blank and the terminator just fill the four characters of b.
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02X ", c);
        s += b;
    }
    if (!s.empty()) s.pop_back();
    return s;
}

struct Files {
    testing_support::TestMachine t;
    core::Machine& m = t.m;

    // The file tables are reset before a test sets record digits or opens channels.
    Files() { files::resetFileTables(m); }
    void open(std::uint8_t channel, const std::string& hostName) {
        // The file is created only when it is absent. The random test reopens its channels through
        // here and would lose its data if an existing file were emptied.
        if (!t.host.readHostFile(1, hostName)) t.host.writeHostFile(1, hostName, "");
        const std::string text = hostName + "\r";
        files::parseFileName(m, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                             files::kNameFcb);
        files::openChannel(m, channel);
    }
};

// The two byte texts differ when the record is not eight bytes long: the record has the size set
// by the digits, while the Decimal has seven digit bytes and the exponent byte.
struct RecordCase {
    int digits;             // SYSTEM(11)
    const char* value;
    const char* bytes;      // the record as written
    const char* readBack;   // the Decimal read back
};

class NumberRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(NumberRecords, WriteAndReadBack) {
    const RecordCase& c = GetParam();
    Files f;
    files::setNumberRecordDigits(f.m, static_cast<std::uint8_t>(c.digits));
    f.open(8, "NUM.DAT");
    (void)files::selectFileChannel(f.m, 8);
    files::writeNumberRecord(f.m, number(c.value));
    // The size is synced while the position still stands behind the new record, before the jump
    // back to 0.
    files::syncSize(f.m, 8);
    files::setPosition(f.m, 0);
    const decimal::Decimal back = files::readNumberRecord(f.m);
    EXPECT_EQ(hex(std::string(back.bytes.begin(), back.bytes.end())), c.readBack);
    // The read above needs no flush, but the comparison with the host file does, as written bytes
    // may still sit in the pool.
    files::flushAll(f.m);
    EXPECT_EQ(hex(*f.t.host.readHostFile(1, "NUM.DAT")), c.bytes);
}

// A record takes one byte for two digits, rounded up, plus the exponent byte: 6 digits make 4
// bytes, 1 digit makes 2. Exponents count from 40 hex, with the sign in the top bit, so 1.5 ends
// in 41 and -1.5 in C1. With two digits 0.995 rounds up to 1.0, stored as 10 41, while 0.994 stays
// 99 40. Eighteen digits exceed the Decimal, so zero bytes fill the gap before the exponent.
INSTANTIATE_TEST_SUITE_P(
    EverySize, NumberRecords,
    ::testing::Values(RecordCase{14, "1.5", "15 00 00 00 00 00 00 41", "15 00 00 00 00 00 00 41"},
                      RecordCase{14, "-1.5", "15 00 00 00 00 00 00 C1", "15 00 00 00 00 00 00 C1"},
                      RecordCase{14, "0", "10 00 00 00 00 00 00 00", "10 00 00 00 00 00 00 00"},
                      RecordCase{6, "0.66666666666667", "66 66 67 40", "66 66 67 00 00 00 00 40"},
                      RecordCase{6, "0", "10 00 00 00", "10 00 00 00 00 00 00 00"},
                      RecordCase{2, "0.995", "10 41", "10 00 00 00 00 00 00 41"},
                      RecordCase{1, "0.04", "40 3F", "40 00 00 00 00 00 00 3F"},
                      RecordCase{2, "0.994", "99 40", "99 00 00 00 00 00 00 40"},
                      RecordCase{12, "123456789012.34", "12 34 56 78 90 12 4C", "12 34 56 78 90 12 00 4C"},
                      RecordCase{18, "3.1415926535898", "31 41 59 26 53 58 98 00 00 41", "31 41 59 26 53 58 98 41"},
                      RecordCase{16, "-2", "20 00 00 00 00 00 00 00 C1", "20 00 00 00 00 00 00 C1"}));

TEST(NumberRecordRounding, ACarryPastTheLargestExponentIsOutOfBounds) {
    // As 0.99...E63 these values have the exponent byte 7F, or FF when negative. Rounding to two
    // digits carries to 1.0 and needs exponent 64, which the seven exponent bits cannot hold.
    for (const char* value : {"9.9999999999999E62", "-9.9999999999999E62"}) {
        Files f;
        files::setNumberRecordDigits(f.m, 2);
        f.open(8, "NUM.DAT");
        (void)files::selectFileChannel(f.m, 8);
        try {
            files::writeNumberRecord(f.m, number(value));
            // ADD_FAILURE does not leave the function, so the negative value is still tried when
            // the positive one fails.
            ADD_FAILURE() << value << " was written";
        } catch (const core::BasicError& e) {
            EXPECT_EQ(e.error, core::ErrorCode::OutOfBounds) << value;
        }
    }
}

TEST(NumberRecordRounding, ALongRecordIsRoundedByItsEighthByte) {
    Files f;
    files::setNumberRecordDigits(f.m, 18);
    // Nine digit bytes and the exponent. The eighth, 56, rounds the seventh from 34 up to 35; the
    // ninth, 99, does not appear in the result.
    f.t.host.writeHostFile(1, "LONG.DAT", testing_support::bytes({0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56, 0x99, 0x41}));
    f.open(8, "LONG.DAT");
    (void)files::selectFileChannel(f.m, 8);
    const decimal::Decimal d = files::readNumberRecord(f.m);
    EXPECT_EQ(hex(std::string(d.bytes.begin(), d.bytes.end())), "12 34 56 78 90 12 35 41");
    // The position passes the whole ten-byte record, including the digits that were dropped.
    EXPECT_EQ(files::channelPosition(f.m, 8), 10u);
}

TEST(NumberRecordSize, DigitsOutsideTwoToTenBytesAreRefused) {
    Files f;
    for (int digits : {0, 19, 255}) {
        EXPECT_THROW(files::setNumberRecordDigits(f.m, static_cast<std::uint8_t>(digits)), core::BasicError) << digits;
    }
    // A refused setting leaves the former size of eight bytes in place.
    EXPECT_EQ(f.m.files.numberRecordSize, 8);
}

// Three channels, two of them on one file, through a pool of four buffers:
// every read must give the bytes written last, and the files on disk after
// each flush must be the model's.
TEST(RandomChannels, ReadsAndTheDiskFollowAPlainModel) {
    Files f;
    f.m.memory.setBufferCount(4);
    f.open(8, "A.DAT");
    f.open(9, "A.DAT");
    f.open(10, "B.DAT");
    std::vector<std::string> model(2);   // A.DAT, B.DAT
    // Channels 8 and 9 share the first model string, so a write through one must be visible
    // through the other.
    auto fileOf = [](std::uint8_t channel) { return channel == 10 ? 1 : 0; };
    std::mt19937 random(20261225);
    // A bound of 0 gives 0, where the remainder would divide by zero.
    auto below = [&](std::uint32_t n) { return n == 0 ? 0u : static_cast<std::uint32_t>(random() % n); };
    for (int step = 0; step < 20000; ++step) {
        const auto channel = static_cast<std::uint8_t>(8 + below(3));
        std::string& bytes = model[fileOf(channel)];
        (void)files::selectFileChannel(f.m, channel);
        // Of a hundred steps about 45 write, 40 read, and 5 each set the size, flush, or close and
        // reopen a channel.
        const std::uint32_t op = below(100);
        if (op < 45) {
            // Writes start inside the data or at their end, so the model has
            // no holes; marks are off so that every byte is a written one.
            f.m.files.marksOff = 1;
            const std::uint32_t at = below(static_cast<std::uint32_t>(bytes.size()) + 1);
            // One write in ten may be up to 1500 bytes long. Such a write can touch four blocks,
            // as many as the pool has buffers, and so force replacements in the middle of the
            // write.
            const std::uint32_t n = 1 + below(below(10) == 0 ? 1500 : 40);
            std::string data;
            for (std::uint32_t i = 0; i < n; ++i) data.push_back(static_cast<char>(random()));
            files::syncSize(f.m, channel);
            files::setPosition(f.m, at);
            // Single bytes take the other write path, so both paths are mixed on the same blocks.
            if (n == 1) files::putByte(f.m, static_cast<std::uint8_t>(data[0]));
            else files::writeBytes(f.m, std::span(reinterpret_cast<const std::uint8_t*>(data.data()), n));
            // The model grows first, so that replace exchanges n bytes for n. With 10 bytes, at =
            // 8 and n = 5, it grows to 13 and the last five are overwritten.
            if (bytes.size() < at + n) bytes.resize(at + n);
            bytes.replace(at, n, data);
        } else if (op < 85) {
            // An empty file has no byte to read, and the length drawn below is at least 1.
            if (bytes.empty()) continue;
            const std::uint32_t at = below(static_cast<std::uint32_t>(bytes.size()));
            // The read never passes the data end: from position 3 of 10 it takes 1 to 7 bytes.
            const std::uint32_t n = 1 + below(static_cast<std::uint32_t>(bytes.size()) - at);
            files::syncAllSizes(f.m);
            files::setPosition(f.m, at);
            std::string got(n, '\0');
            files::readBytes(f.m, std::span(reinterpret_cast<std::uint8_t*>(got.data()), n));
            ASSERT_EQ(got, bytes.substr(at, n)) << "step " << step;
        } else if (op < 90) {
            // The new size is at most the present one, so this step cannot open a hole of bytes
            // the model does not know.
            const std::uint32_t size = below(static_cast<std::uint32_t>(bytes.size()) + 1);
            files::setFileSize(f.m, channel, size);
            bytes.resize(size);
        } else if (op < 95) {
            files::flushAll(f.m);
            // The flush covers the whole pool, so both files are compared, whichever channel this
            // step drew.
            ASSERT_EQ(*f.t.host.readHostFile(1, "A.DAT"), model[0]) << "step " << step;
            ASSERT_EQ(*f.t.host.readHostFile(1, "B.DAT"), model[1]) << "step " << step;
        } else {
            // Sizes are synced before the close because the channel's own position may not be used
            // for that afterwards; the other channel on A.DAT can stay open meanwhile.
            files::syncAllSizes(f.m);
            files::closeChannel(f.m, channel);
            f.open(channel, channel == 10 ? "B.DAT" : "A.DAT");
        }
        files::syncAllSizes(f.m);
        ASSERT_EQ(files::logicalSize(f.m, channel), bytes.size()) << "step " << step;
    }
}

// Text lines as INPUT # reads them, against a byte-by-byte model: random
// files of letters with CR, LF and mark bytes among them, runs long and short
// (lines past 256 characters, lines across the 512-byte blocks), every line
// read until the data end or a mark refuses the next.
TEST(TextLines, ReadBackAsAPlainModelReadsThem) {
    std::mt19937 random(20261226);
    // No guard for 0 is needed here, since each bound passed in this test is at least 1.
    auto below = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
    for (int round = 0; round < 200; ++round) {
        Files f;
        const std::uint8_t mark = f.m.files.markByte;
        std::string bytes;
        const std::uint32_t size = below(1800);
        // CR and LF each come about once in this many bytes. The value 6 gives many short lines
        // and adjacent pairs, while 400 gives runs that exceed the line limit and cross blocks.
        const std::uint32_t stopEvery = std::array<std::uint32_t, 4>{6, 24, 60, 400}[round % 4];
        while (bytes.size() < size) {
            const std::uint32_t pick = below(stopEvery);
            if (pick == 0) bytes.push_back('\r');
            else if (pick == 1) bytes.push_back('\n');
            else if (pick == 2 && below(8) == 0) bytes.push_back(static_cast<char>(mark));
            else bytes.push_back(static_cast<char>('A' + below(26)));
        }
        f.t.host.writeHostFile(1, "T.TXT", bytes);
        f.open(8, "T.TXT");
        (void)files::selectFileChannel(f.m, 8);
        std::size_t pos = 0;
        const std::size_t end = bytes.size();
        auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
        for (int line = 0;; ++line) {
            // Refusal is decided before a byte is consumed: a line that has begun may end at a
            // mark or at the data end, but none may begin there.
            const bool refused = pos >= end || at(pos) == mark;
            std::string expected;
            while (!refused) {
                const std::uint8_t b = at(pos);
                // The mark is not consumed, so the next line starts on it and is refused.
                if (b == mark) break;
                if (b == '\r') {
                    ++pos;
                    // CR LF counts as one line end; otherwise the LF would open the next line.
                    if (pos < end && at(pos) == '\n') ++pos;
                    break;
                }
                // This test comes after the one for CR, so a CR directly behind a full line is
                // consumed with it. Any other byte stays at pos and begins the next line.
                if (expected.size() == files::kLineLimit) break;
                expected.push_back(static_cast<char>(b));
                ++pos;
                // An LF does not end the line but is kept as text, and a CR after it is swallowed:
                // A, LF, CR, B reads as A, LF, B.
                if (b == '\n' && pos < end && at(pos) == '\r') ++pos;
                if (pos >= end) break;
            }
            std::array<std::uint8_t, files::kLineLimit> got{};
            try {
                const std::size_t n = files::readTextLine(f.m, got);
                ASSERT_FALSE(refused) << "round " << round << " line " << line;
                ASSERT_EQ(std::string(reinterpret_cast<const char*>(got.data()), n), expected)
                    << "round " << round << " line " << line;
                // Comparing positions as well shows a wrongly consumed line end at the line where
                // it happens, not later.
                ASSERT_EQ(files::channelPosition(f.m, 8), pos) << "round " << round << " line " << line;
            } catch (const core::BasicError& e) {
                ASSERT_TRUE(refused) << "round " << round << " line " << line;
                // At the data end of a file that fills its last block the
                // look at the next block is refused first.
                const bool pastLastBlock = pos >= end && end % 512 == 0;
                // A file of 1024 bytes read to its end gives OutOfBounds, one of 1000 bytes gives
                // Type, and a mark gives Type in either. An empty file counts as filling its last
                // block.
                ASSERT_EQ(e.error, pastLastBlock ? core::ErrorCode::OutOfBounds : core::ErrorCode::Type)
                    << "round " << round << " line " << line;
                // Refusal is the regular way out of the line loop, so each round reads on until
                // one occurs.
                break;
            }
        }
    }
}

}  // namespace
