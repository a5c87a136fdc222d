// Program file to text. A record is first cut into pieces (keywords, names,
// numbers, literals, format items, ...) by the same reading the loader
// gives it; the pieces are joined with blanks only where a reader wants
// them, and the line is tokenized again to prove it gives the same bytes.
// Where it does not, the pieces are joined with a blank between every two,
// which leaves the tokenizer no choice.
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "program/scramble.h"
#include "program/tokens.h"
#include "tools/loader_model.h"
#include "tools/tools.h"

namespace tools {

using program::Token;
using program::tokenByte;

namespace {

// The kind decides where blanks go when pieces are joined. Word and Symbol both come from one
// token byte; they are kept apart because letters can run into a neighbouring name while signs
// cannot.
enum class PieceKind : std::uint8_t {
    Word,       // a keyword spelled with letters, and '?'
    Symbol,     // a keyword spelled with signs: ( ^ * + - / < = > [ ...
    Name,       // a variable-name letter with its digit and '$'
    Number,     // digits and '.', with an exponent
    LineNumber, // a line reference
    Literal,
    Format,     // the characters of a print format item
    Remark,     // the text after REM
    Separator,  // '\'
    Char,       // any other character
};

struct Piece {
    PieceKind kind;
    std::string text;
    // Not known when the piece is pushed: read() fills it in on its next round, or after the loop
    // for the last piece. joinChecked() uses it to compare a partial line with the same part of
    // the record.
    std::size_t end = 0;  // offset just past the piece's bytes in the statement text
};

std::string hexByte(std::uint8_t b) {
    std::array<char, 8> buf{};
    std::snprintf(buf.data(), buf.size(), "0x%02X", b);
    return buf.data();
}

// Cuts the statement bytes of one record into pieces. m_i and m_loader move together, since
// whether a byte is a name, a number or format text depends on the loader's context at that byte;
// a reading step that skipped the model would put the two out of step.
class RecordReader {
public:
    explicit RecordReader(std::span<const std::uint8_t> text) : m_s(text) {}

    // Empty error on success.
    std::string read(std::vector<Piece>& pieces) {
        while (m_i < m_s.size()) {
            if (!pieces.empty()) pieces.back().end = m_i;
            const std::uint8_t b = m_s[m_i];
            // Tested before everything else, because letters, digits and token bytes inside a
            // format item are plain characters. The three bytes that end an item are excluded here
            // and fall through to the cases below, so formatItem() takes at least one byte and the
            // loop moves on.
            if (m_loader.context() == LoaderContext::FormatItem && b != ',' && b != '\\' &&
                b != tokenByte(Token::Else)) {
                pieces.push_back({PieceKind::Format, formatItem()});
                continue;
            }
            if (b == tokenByte(Token::LineRef)) {
                // The token is followed by the number, low byte first: 0x2C 0x01 gives 0x012C, so
                // the piece reads 300.
                if (m_i + 2 >= m_s.size()) return "line reference cut short";
                const unsigned number = m_s[m_i + 1] | (m_s[m_i + 2] << 8);
                take(3);
                pieces.push_back({PieceKind::LineNumber, std::to_string(number)});
                continue;
            }
            if (isQuote(b)) {
                pieces.push_back({PieceKind::Literal, literal()});
                continue;
            }
            if (b == tokenByte(Token::Rem)) {
                take(1);
                pieces.push_back({PieceKind::Word, "REM"});
                // Everything after REM is text, so quotes and token values in it are copied as
                // they stand. The model need not see these bytes, as it ignores what follows REM.
                std::string rest(m_s.begin() + static_cast<std::ptrdiff_t>(m_i), m_s.end());
                m_i = m_s.size();
                if (!rest.empty()) pieces.push_back({PieceKind::Remark, std::move(rest)});
                continue;
            }
            if (b >= program::kFirstToken) {
                if (!program::isToken(b) || b == tokenByte(Token::UnresolvedLineRef))
                    return "byte " + hexByte(b) + " is not a token";
                const std::string_view text = program::tokenText(static_cast<Token>(b));
                const bool word = isUpperLetter(static_cast<std::uint8_t>(text[0])) || text == "?";
                take(1);
                pieces.push_back({word ? PieceKind::Word : PieceKind::Symbol, std::string(text)});
                continue;
            }
            // Fed by hand instead of through take(), because the model needs to be told from the
            // bytes ahead whether this '%' opens a format item.
            if (b == '%' && m_loader.context() == LoaderContext::PrintList) {
                m_loader.feed(b, percentStartsFormat(m_i + 1));
                ++m_i;
                pieces.push_back({PieceKind::Char, "%"});
                continue;
            }
            // An E straight after a number's digits belongs to the number. If number() left it
            // there for lack of exponent digits, it becomes a Char piece below and not the start
            // of a name.
            if (isUpperLetter(b) && !(b == 'E' && m_loader.context() == LoaderContext::Number)) {
                pieces.push_back({PieceKind::Name, name()});
                continue;
            }
            if (isDigit(b) || b == '.') {
                pieces.push_back({PieceKind::Number, number()});
                continue;
            }
            take(1);
            pieces.push_back({b == '\\' ? PieceKind::Separator : PieceKind::Char, std::string(1, static_cast<char>(b))});
        }
        if (!pieces.empty()) pieces.back().end = m_i;
        return {};
    }

private:
    std::span<const std::uint8_t> m_s;
    std::size_t m_i = 0;
    LoaderModel m_loader;

    void take(std::size_t n) {
        for (; n > 0 && m_i < m_s.size(); --n) m_loader.feed(m_s[m_i++]);
    }
    [[nodiscard]] std::uint8_t at(std::size_t i) const { return i < m_s.size() ? m_s[i] : 0; }

    std::string literal() {
        const std::uint8_t quote = m_s[m_i];
        std::string s(1, static_cast<char>(quote));
        take(1);
        // A literal without a closing quote runs to the end of the statement, and no quote is
        // added, so the text still stands for the same bytes.
        while (m_i < m_s.size()) {
            const std::uint8_t c = m_s[m_i];
            s.push_back(static_cast<char>(c));
            take(1);
            if (c == quote) break;
        }
        return s;
    }

    std::string formatItem() {
        std::string s;
        while (m_i < m_s.size()) {
            const std::uint8_t c = m_s[m_i];
            if (c == ',' || c == '\\' || c == tokenByte(Token::Else)) break;
            // Quoted text goes through literal(), so a comma or '\' inside the quotes does not end
            // the item.
            if (isQuote(c)) {
                s += literal();
                continue;
            }
            s.push_back(static_cast<char>(c));
            take(1);
        }
        return s;
    }

    // The loader's look-ahead after a '%' in a print list.
    [[nodiscard]] bool percentStartsFormat(std::size_t j) const {
        if (j >= m_s.size()) return true;
        const std::uint8_t d = m_s[j];
        if (d == '$' || isQuote(d) || d >= program::kFirstToken) return false;
        if (isUpperLetter(d)) {
            std::size_t k = j + 1;
            if (isDigit(at(k))) ++k;
            if (at(k) == '$') return false;
        }
        return true;
    }

    std::string name() {
        std::string s(1, static_cast<char>(m_s[m_i]));
        take(1);
        if (isDigit(at(m_i))) {
            s.push_back(static_cast<char>(m_s[m_i]));
            take(1);
        }
        if (at(m_i) == '$') {
            s.push_back('$');
            take(1);
        }
        return s;
    }

    // Digits and points, then an exponent: 'E', an optional sign token, digits.
    std::string number() {
        std::string s;
        auto digits = [this, &s] {
            while (isDigit(at(m_i)) || at(m_i) == '.') {
                s.push_back(static_cast<char>(m_s[m_i]));
                take(1);
            }
        };
        digits();
        if (at(m_i) == 'E') {
            const std::uint8_t next = at(m_i + 1);
            const bool sign = next == tokenByte(Token::Plus) || next == tokenByte(Token::Minus);
            // The E is taken only when digits follow, directly or after one sign token: 1, E,
            // minus token, 5 becomes 1E-5, while in 1, E, A the E is left for read().
            if (isDigit(next) || (sign && isDigit(at(m_i + 2)))) {
                s.push_back('E');
                take(1);
                if (sign) {
                    s.push_back(next == tokenByte(Token::Plus) ? '+' : '-');
                    take(1);
                }
                digits();
            }
        }
        return s;
    }
};

bool isOneOf(const std::string& s, std::string_view set) { return s.size() == 1 && set.find(s[0]) != std::string_view::npos; }

// Blanks a reader expects: around '\', and between a keyword spelled with
// letters and a neighbouring name, number, literal or keyword.
bool readableBlank(const Piece& l, const Piece& r) {
    // The remark's bytes include its own leading blanks; one more would become part of the text.
    if (r.kind == PieceKind::Remark) return false;
    if (l.kind == PieceKind::Separator || r.kind == PieceKind::Separator) return true;
    if (l.kind == PieceKind::Word) {
        switch (r.kind) {
            case PieceKind::Name:
                return l.text != "FN";
            case PieceKind::Word:
            case PieceKind::Number:
            case PieceKind::LineNumber:
            case PieceKind::Literal:
                return true;
            case PieceKind::Symbol:
                return r.text == "[";
            case PieceKind::Char:
                return isOneOf(r.text, "%#.");
            default:
                return false;
        }
    }
    if (r.kind == PieceKind::Word) {
        switch (l.kind) {
            case PieceKind::Name:
            case PieceKind::Number:
            case PieceKind::LineNumber:
            case PieceKind::Literal:
            case PieceKind::Format:
                return true;
            case PieceKind::Char:
                return isOneOf(l.text, ")]$");
            default:
                return false;
        }
    }
    // DIR$ "A:" and DELETE 100, $ are the places a lone '$' stands.
    return l.kind == PieceKind::Char && l.text == "$" && r.kind == PieceKind::Literal;
}

// Inside a format item blanks are dropped, so spreading its characters
// keeps them from being read as a keyword.
std::string spreadFormat(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(s[i]);
        // A quoted part is copied whole, since blanks inside quotes count; the rest is spread, so
        // 10F2 becomes 1 0 F 2.
        if (isQuote(c)) {
            const std::size_t close = s.find(static_cast<char>(c), i + 1);
            const std::size_t end = close == std::string::npos ? s.size() : close + 1;
            if (!out.empty()) out.push_back(' ');
            out.append(s, i, end - i);
            i = end - 1;
            continue;
        }
        if (!out.empty()) out.push_back(' ');
        out.push_back(s[i]);
    }
    return out;
}

bool tokenizesTo(const std::string& text, std::span<const std::uint8_t> bytes);

std::string join(const std::vector<Piece>& pieces, bool spread) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        if (i > 0 && (spread ? p.kind != PieceKind::Remark : readableBlank(pieces[i - 1], p))) out.push_back(' ');
        out += (spread && p.kind == PieceKind::Format) ? spreadFormat(p.text) : p.text;
    }
    return out;
}

bool tokenizesTo(const std::string& text, std::span<const std::uint8_t> bytes) {
    const StatementsResult again = tokenizeStatements(text);
    return again.ok() && std::equal(again.bytes.begin(), again.bytes.end(), bytes.begin(), bytes.end());
}

// Readable joins, plus a blank wherever the text so far would not tokenize
// to the bytes so far (names that spell a keyword, and the like).
std::string joinChecked(const std::vector<Piece>& pieces, std::span<const std::uint8_t> bytes) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        const bool blank = i > 0 && readableBlank(pieces[i - 1], p);
        std::string tight = out + (blank ? " " : "") + p.text;
        // The tight form is tested against the bytes up to this piece's end. With a readable blank
        // already in place there is nothing more to separate, so the test is skipped. A test
        // tokenizes the whole line so far again, which makes long lines costly; listProgram()
        // comes here only after the plain join has failed.
        if (blank || i == 0 || p.kind == PieceKind::Remark || tokenizesTo(tight, bytes.first(p.end))) {
            out = std::move(tight);
        } else {
            out += ' ' + p.text;
        }
    }
    return out;
}

}  // namespace

// Lists the records one after another. A record is a length byte that counts itself, a two-byte
// line number with the low byte first, the statement bytes and 0x0D; a length byte equal to
// kEndMarker ends the program. Damage returns at once with an error and no text, while oddities
// that can still be listed become warnings.
ListResult listProgram(std::span<const std::uint8_t> input) {
    ListResult result;
    PlainResult plain = plainProgram(input);
    if (!plain.ok()) return {{}, plain.error, {}};
    const std::vector<std::uint8_t>& file = plain.file;

    std::string text;
    std::size_t p = 0;
    std::optional<unsigned> previous;
    while (true) {
        if (p >= file.size()) return {{}, "no end marker: the file ends inside the records", {}};
        const std::size_t length = file[p];
        if (length == kEndMarker) break;
        // Four bytes are the least a record can have: length, number and 0x0D. The order matters:
        // the minimum keeps p moving and length - 4 from wrapping below zero, and the fit test
        // comes before the last byte is read.
        if (length < 4 || p + length > file.size() || file[p + length - 1] != 0x0D)
            return {{}, "damaged record at byte " + std::to_string(p), {}};
        const unsigned number = file[p + 1] | (file[p + 2] << 8);
        const auto statement = std::span<const std::uint8_t>(file).subspan(p + 3, length - 4);
        const std::string where = "line " + std::to_string(number);
        for (std::uint8_t b : statement)
            if (b == 0x0D) return {{}, where + ": carriage return inside the record", {}};

        std::vector<Piece> pieces;
        if (std::string error = RecordReader(statement).read(pieces); !error.empty())
            return {{}, where + ": " + error, {}};
        // Three tries, from the most readable to the most spaced: blanks by rule, then extra
        // blanks where a prefix fails, then a blank between the pieces throughout. If even the
        // last differs, its text is kept and a warning says so.
        std::string line = join(pieces, false);
        if (!tokenizesTo(line, statement)) line = joinChecked(pieces, statement);
        if (!tokenizesTo(line, statement)) {
            line = join(pieces, true);
            if (!tokenizesTo(line, statement))
                result.warnings.push_back(where + ": the listing does not tokenize back to the same bytes");
        }
        // A repeated number is warned about too. The order of the file is kept; nothing is sorted.
        if (previous && number <= *previous)
            result.warnings.push_back(where + ": line numbers do not ascend");
        previous = number;

        text += std::to_string(number);
        // A record with no statement bytes lists as its bare number.
        if (!line.empty()) text += ' ' + line;
        text += '\n';
        p += length;
    }
    if (p + 1 < file.size())
        result.warnings.push_back(std::to_string(file.size() - p - 1) + " bytes after the end marker ignored");
    result.text = std::move(text);
    return result;
}

}  // namespace tools
