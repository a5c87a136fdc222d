// Text to program file. Each line is tokenized on its own; a LoaderModel is
// fed every stored byte, so print lists and format items are recognised
// exactly where the interpreter's loader will recognise them.
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "program/scramble.h"
#include "program/tokens.h"
#include "tools/loader_model.h"
#include "tools/tools.h"
#include "tools/traps.h"

namespace tools {

using program::Token;
using program::tokenByte;

namespace {

// The four bytes held back are the length byte, the two line number bytes and the closing 0x0D, so
// 251 statement bytes make a full record of 255.
constexpr std::size_t kMaxStatementBytes = kMaxRecordLength - 4;
// Stands for no limit: the count drops by one at a comma, and no line can hold enough commas to
// use it up.
constexpr int kUnlimitedReferences = 1 << 30;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
// The cast to unsigned matters: with a signed char, bytes from 0x80 up would be negative and the
// range tests would miss them. The index is not checked, so callers test it first.
std::uint8_t byteAt(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }
bool isLetter(std::uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
std::uint8_t upper(std::uint8_t b) { return (b >= 'a' && b <= 'z') ? static_cast<std::uint8_t>(b - 'a' + 'A') : b; }

struct KeywordMatch {
    Token token;
    std::size_t length;
};

// The longest keyword at text[i...], case-insensitive. '?' is a keyword
// only where a statement starts.
std::optional<KeywordMatch> matchKeyword(std::string_view text, std::size_t i, bool statementStart) {
    // Scans the whole table instead of stopping at the first hit, since a short keyword may be the
    // beginning of a longer one. No word boundary is asked for, so letters right after a keyword
    // are left for the next step.
    std::optional<KeywordMatch> best;
    for (std::size_t k = 0; k < program::kTokenCount; ++k) {
        const std::string_view word = program::kTokenTexts[k];
        // Empty table entries would match everywhere, so they are skipped. A word no longer than
        // the best match cannot win, which also means the first of two equal length is kept.
        if (word.empty() || (best && word.size() <= best->length)) continue;
        if (word == "?" && !statementStart) continue;
        // The subtraction is unsigned, so i must not lie past the end of the text.
        if (text.size() - i < word.size()) continue;
        bool same = true;
        for (std::size_t j = 0; j < word.size() && same; ++j)
            same = upper(byteAt(text, i + j)) == static_cast<std::uint8_t>(word[j]);
        if (same) best = KeywordMatch{program::tokenAt(k), word.size()};
    }
    return best;
}

std::string hexByte(std::uint8_t b) {
    std::array<char, 8> buf{};
    std::snprintf(buf.data(), buf.size(), "0x%02X", b);
    return buf.data();
}

// Turns the text after a line number into statement bytes in one pass. step() takes one item at a
// time from m_pos and picks a handler by the loader context, the reference state and the next
// character; what gets stored goes through emit(), which keeps m_out and m_loader in step. Later
// decisions rest on the context those bytes produced, so bytes must be emitted in order and never
// pushed to m_out directly. An object serves for one run().
class LineTokenizer {
public:
    // Keeps a view and no copy, so the text must outlive the tokenizer.
    explicit LineTokenizer(std::string_view text) : m_text(text) {}

    // A handler may set m_error while step() still returns true, so the loop tests both. On an
    // error the bytes and the warnings gathered so far are dropped; warnings alone do not stop a
    // line.
    StatementsResult run() {
        while (m_error.empty() && step()) {
        }
        // Counts stored bytes, remark text included. Passing this test is what lets
        // tokenizeProgram() put the record length into a single byte.
        if (m_error.empty() && m_out.size() > kMaxStatementBytes)
            m_error = "line too long: a record holds at most 255 bytes";
        if (!m_error.empty()) return {{}, m_error, {}};
        return {std::move(m_out), {}, std::move(m_warnings)};
    }

private:
    // Tells whether digits are a line reference or a plain number. In ON X GOTO 10,20 the GOTO
    // sets Expect, 10 moves to AfterRef, the comma goes back to Expect, and so 20 is a reference
    // as well.
    enum class RefState : std::uint8_t { None, Expect, AfterRef };

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::vector<std::uint8_t> m_out;
    std::string m_error;
    LoaderModel m_loader;
    bool m_statementStart = true;
    // The keyword that opened the current statement; empty when the statement opens with something
    // else, such as a variable name.
    std::optional<Token> m_statementToken;
    RefState m_refState = RefState::None;
    // How many more commas may still lead to another reference in the current list.
    int m_moreRefs = 0;
    std::vector<std::string> m_warnings;
    int m_parens = 0;
    int m_brackets = 0;
    // The bracket depth of a THEN or ELSE clause that is one statement (not
    // a [ ] block): a '\\' at that depth ends the clause, not the IF.
    std::optional<int> m_clause;
    std::uint8_t m_warned = 0;   // each trap once per line

    // One bit for each trap, so that m_warned can hold them together; a new trap needs an unused
    // bit.
    enum Trap : std::uint8_t { kExponent = 1, kSemicolon = 2, kColon = 4, kClause = 8 };
    void warn(Trap trap, std::string message) {
        if ((m_warned & trap) != 0) return;
        m_warned |= trap;
        m_warnings.push_back(std::move(message));
    }
    [[nodiscard]] bool inPrintStatement() const {
        return m_statementToken == Token::Print || m_statementToken == Token::Question;
    }
    // Returns 0 when nothing but blanks is left, and also when from lies past the end. It does not
    // move m_pos.
    [[nodiscard]] std::uint8_t nextNonBlank(std::size_t from) const {
        while (from < m_text.size() && isBlank(m_text[from])) ++from;
        return from < m_text.size() ? byteAt(m_text, from) : 0;
    }
    // At a digit or '.' that starts a number in a print list: does an
    // exponent follow? Print lists do not track numbers, so there the E is
    // a name.
    void checkPrintExponent() {
        // After a letter, digit or '.', this character continues a name or number already begun,
        // as the 1 in A1 does, so there is nothing new to test. Blanks are not stored here, so the
        // last stored byte is the last one that counts.
        if (!m_out.empty() && (isUpperLetter(m_out.back()) || isDigit(m_out.back()) || m_out.back() == '.')) return;
        std::size_t j = m_pos;
        while (j < m_text.size() && (isDigit(byteAt(m_text, j)) || m_text[j] == '.')) ++j;
        // For PRINT 1.5E3 the scan stops at the E, then takes the 3 as the exponent, and the
        // warning quotes 1.5E3. The scan uses its own indexes, so the digits are still stored one
        // by one afterwards.
        if (j >= m_text.size() || upper(byteAt(m_text, j)) != 'E') return;
        std::size_t k = j + 1;
        if (k < m_text.size() && (m_text[k] == '+' || m_text[k] == '-')) ++k;
        const std::size_t digits = k;
        while (k < m_text.size() && isDigit(byteAt(m_text, k))) ++k;
        // Without digits after the E, as in 1E+X, the text does not look like an exponent and no
        // warning is due.
        if (k == digits) return;
        warn(kExponent, "inside a PRINT list " + std::string(m_text.substr(m_pos, k - m_pos)) +
                            " is not one number (the E is read as a name): assign it to a variable first,"
                            " or write it without an exponent");
    }
    void noteClause() {
        // Relies on m_pos standing just after THEN or ELSE. A '[' there opens a block, whose inner
        // '\\' separators are harmless.
        if (nextNonBlank(m_pos) == '[') return;
        m_clause = m_brackets;
    }

    [[nodiscard]] bool atEnd() const { return m_pos >= m_text.size(); }
    // The 0 given past the end is no digit, letter or quote, so callers can test the result
    // without checking for the end first.
    [[nodiscard]] std::uint8_t peek(std::size_t ahead = 0) const {
        return m_pos + ahead < m_text.size() ? byteAt(m_text, m_pos + ahead) : 0;
    }
    void skipBlanks() {
        while (!atEnd() && isBlank(m_text[m_pos])) ++m_pos;
    }

    void emit(std::uint8_t b, bool percentStartsFormat = false) {
        // Must come before the flag is updated below: the flag still says whether this byte opens
        // a statement.
        if (m_statementStart) m_statementToken.reset();
        m_out.push_back(b);
        m_loader.feed(b, percentStartsFormat);
        m_statementStart = (b == '\\');
    }

    void emitToken(Token t) {
        // Saved first because emit() overwrites the flag. The token is recorded after emit() for a
        // like reason: emit() clears m_statementToken at a statement start.
        const bool start = m_statementStart;
        emit(tokenByte(t));
        if (start) m_statementToken = t;
        // THEN, ELSE and '[' are followed by a new statement although no '\\' stands there, so the
        // value that emit() set is replaced.
        m_statementStart = t == Token::Then || t == Token::Else || t == Token::OpenBracket;
    }

    // Returns false when the line is done.
    bool step() {
        // Comes before everything else because letters in a format item are format characters and
        // must not be matched as keywords or names.
        if (m_loader.context() == LoaderContext::FormatItem) return formatStep();
        skipBlanks();
        if (atEnd()) return false;
        const std::uint8_t c = peek();

        // Both reference tests must run before the state is cleared below. In THEN A=5 the A
        // clears it, so the 5 is stored as an ordinary digit.
        if (m_refState == RefState::Expect && isDigit(c)) {
            lineReference();
            return true;
        }
        // With no references left the comma is ordinary: GOTO 10,20 outside an ON statement makes
        // a reference of 10 alone, while DELETE 10,20 makes two.
        if (m_refState == RefState::AfterRef && c == ',' && m_moreRefs > 0) {
            --m_moreRefs;
            ++m_pos;
            emit(',');
            m_refState = RefState::Expect;
            return true;
        }
        m_refState = RefState::None;

        // Handled ahead of the byte range checks, since a literal may hold bytes that are refused
        // elsewhere.
        if (isQuote(c)) {
            literal();
            return true;
        }
        if (c == '%' && m_loader.context() == LoaderContext::PrintList) {
            // Step over the '%' first: percentStartsFormat() looks at the text from m_pos on. The
            // answer has to be known when the '%' is fed to the loader model.
            ++m_pos;
            emit('%', percentStartsFormat());
            return true;
        }
        if (isLetter(c)) {
            letter();
            return true;
        }
        if (c >= 0x80) {
            m_error = "byte " + hexByte(c) + " outside a string literal or remark";
            return false;
        }
        if (c < 0x20 || c == 0x7F) {
            m_error = "control character " + hexByte(c) + " outside a string literal or remark";
            return false;
        }
        if (!isDigit(c) && c != '.') {
            // A character that is itself a keyword is finished here and does not reach the switch
            // below.
            if (auto m = matchKeyword(m_text, m_pos, m_statementStart)) {
                m_pos += m->length;
                keyword(m->token);
                return true;
            }
        } else if (m_loader.context() == LoaderContext::PrintList) {
            checkPrintExponent();
        }
        switch (c) {
            case ';':
                if (inPrintStatement() && m_parens == 0)
                    warn(kSemicolon, "';' does not separate PRINT items: only ',' does");
                // The warning changes nothing in the output: the character is still stored after
                // the switch.
                break;
            case ':':
                // ':=' assigns; CALL, POKE and PEEK take a segment:offset address.
                if (m_parens == 0 && nextNonBlank(m_pos + 1) != '=' && m_statementToken != Token::Data &&
                    m_statementToken != Token::Call && m_statementToken != Token::Poke && m_statementToken != Token::Peek)
                    warn(kColon, "':' does not separate statements: write '\\'");
                break;
            case ')':
                // Stays at zero for a ')' without a partner, so that later depth tests still work.
                if (m_parens > 0) --m_parens;
                break;
            case ']':
                if (m_brackets > 0) --m_brackets;
                // Closing a block also ends a clause that began inside it. In THEN [IF B THEN C]
                // the inner clause has depth 1, and the ']' brings the depth to 0.
                if (m_clause && *m_clause > m_brackets) m_clause.reset();
                break;
            case '\\':
                if (m_clause && *m_clause == m_brackets)
                    warn(kClause, "the statements after this '\\' run whether or not the IF holds: "
                                  "only one statement follows THEN or ELSE; write THEN [A \\ B] for a block");
                m_clause.reset();
                break;
            default:
                break;
        }
        ++m_pos;
        emit(c);
        return true;
    }

    void lineReference() {
        std::uint32_t value = 0;
        while (!atEnd() && isDigit(peek())) {
            value = value * 10 + (peek() - '0');
            // Tested after every digit, so value stays below 655,360 and cannot overflow however
            // many digits follow. Nothing has been emitted yet when this fails.
            if (value > 0xFFFF) {
                m_error = "line reference above 65535";
                return;
            }
            ++m_pos;
        }
        // Stored as the marker and the number in two bytes, low byte first: 300 is 0x012C and
        // gives 2C 01 after the marker.
        emit(tokenByte(Token::LineRef));
        emit(static_cast<std::uint8_t>(value & 0xFF));
        emit(static_cast<std::uint8_t>(value >> 8));
        m_refState = RefState::AfterRef;
    }

    void literal() {
        const std::uint8_t quote = peek();
        ++m_pos;
        emit(quote);
        // Copies bytes unchanged, blanks and lower case included, up to the same kind of quote
        // that opened the literal; the other kind is plain text inside it.
        while (!atEnd()) {
            const std::uint8_t b = peek();
            ++m_pos;
            emit(b);
            if (b == quote) return;
        }
        // Needs no once-per-line guard: the literal has used up the rest of the line, so this
        // cannot happen twice.
        m_warnings.push_back(std::string("string literal without its closing ") + static_cast<char>(quote) +
                             ": it runs to the end of the line; close it");
    }

    void letter() {
        // Keywords win over names: a letter is taken as a name only if no keyword starts at it.
        if (auto m = matchKeyword(m_text, m_pos, m_statementStart)) {
            m_pos += m->length;
            keyword(m->token);
            return;
        }
        name();
    }

    // A variable-name letter; a digit, '$' or '(' after it is stored by the
    // ordinary steps, and the loader folds them into the attribute byte.
    void name() {
        const std::uint8_t c = upper(peek());
        // 5E3 passes, because digits follow the E. A 5 followed by E and then no exponent is
        // refused, even with blanks between the 5 and the E.
        if (c == 'E' && m_loader.context() == LoaderContext::Number && !exponentFollows()) {
            // The loader would take this E as the exponent letter of the
            // number before it and never give it an attribute byte.
            m_error = "the name E cannot directly follow a number";
            return;
        }
        ++m_pos;
        emit(c);
    }

    // At an 'E': digits, or a sign and digits, make it an exponent.
    [[nodiscard]] bool exponentFollows() const {
        // m_pos is still on the E here, so peek(1) is the character after it. Blanks are not
        // skipped.
        const std::uint8_t next = peek(1);
        if (isDigit(next)) return true;
        return (next == '+' || next == '-') && isDigit(peek(2));
    }

    void keyword(Token t) {
        // The token goes out before its follow-up work, because remark() and functionName() emit
        // bytes that belong after it. Callers have already moved m_pos past the keyword.
        emitToken(t);
        switch (t) {
            case Token::OpenParen:
                ++m_parens;
                break;
            case Token::OpenBracket:
                ++m_brackets;
                break;
            case Token::Rem:
                remark();
                break;
            case Token::Goto:
            case Token::Gosub:
            case Token::Restore:
                // m_statementToken is still On when the GOTO, GOSUB or RESTORE stands within an ON
                // statement, and there a whole list of line numbers may follow.
                expectReferences(m_statementToken == Token::On ? kUnlimitedReferences : 0);
                break;
            case Token::Then:
            case Token::Else:
                noteClause();
                // Lets a bare line number follow, as in THEN 100; if a statement comes instead,
                // step() drops the expectation.
                expectReferences(0);
                break;
            case Token::Exit:
            case Token::Trap:
                expectReferences(0);
                break;
            case Token::Delete:
                expectReferences(1);
                break;
            case Token::Fn:
                functionName();
                break;
            default:
                break;
        }
    }

    void expectReferences(int more) {
        m_refState = RefState::Expect;
        m_moreRefs = more;
    }

    // After FN: the letter that follows is the function's name, whatever
    // keyword it might start, except in FN END.
    void functionName() {
        skipBlanks();
        if (atEnd() || !isLetter(peek())) return;
        // Leaves END unread, so that the next step stores it as a keyword.
        if (auto m = matchKeyword(m_text, m_pos, false); m && m->token == Token::End) return;
        ++m_pos;
        emit(upper(byteAt(m_text, m_pos - 1)));
    }

    void remark() {
        const std::string_view rest = m_text.substr(m_pos);
        // While dropping remark text the loader steps over a 0x9A and the two
        // bytes after it; so near the end it would swallow the line's 0x0D.
        for (std::size_t i = rest.size() >= 2 ? rest.size() - 2 : 0; i < rest.size(); ++i) {
            if (byteAt(rest, i) == tokenByte(Token::LineRef)) {
                m_error = "byte 0x9A in the last two places of a remark would hide the end of the line";
                return;
            }
        }
        // Stored as written, with blanks and case kept. A '\\' in here does not end the remark,
        // since the whole rest of the line is consumed.
        for (std::size_t i = 0; i < rest.size(); ++i) emit(byteAt(rest, i));
        m_pos = m_text.size();
    }

    // Text ahead with blanks removed, as the loader will see it.
    [[nodiscard]] std::string strippedAhead(std::size_t from, std::size_t count) const {
        std::string s;
        for (std::size_t i = from; i < m_text.size() && s.size() < count; ++i)
            if (!isBlank(m_text[i])) s.push_back(static_cast<char>(upper(byteAt(m_text, i))));
        return s;
    }

    // At a '%' in a print list (m_pos just after it): a format item, unless
    // a quote, '$', a keyword or a string variable name follows. '+' is a
    // format flag, so it does not count as the keyword here.
    [[nodiscard]] bool percentStartsFormat() const {
        std::size_t j = m_pos;
        while (j < m_text.size() && isBlank(m_text[j])) ++j;
        // A '%' with nothing but blanks after it counts as a format item.
        if (j >= m_text.size()) return true;
        const std::uint8_t d = byteAt(m_text, j);
        if (isQuote(d) || d == '$') return false;
        if (auto m = matchKeyword(m_text, j, false); m && m->token != Token::Plus) return false;
        // Three characters are enough for the longest string name, a letter, a digit and '$': %A$
        // and %A1$ are both refused as format items, while %A1 is not refused here.
        const std::string s = strippedAhead(j, 3);
        if (s.size() >= 2 && isLetter(byteAt(s, 0))) {
            if (s[1] == '$') return false;
            if (s.size() == 3 && isDigit(byteAt(s, 1)) && s[2] == '$') return false;
        }
        return true;
    }

    // Inside a format item: characters as written (upper case, no blanks)
    // up to ',', '\', ELSE or the end of the line.
    bool formatStep() {
        skipBlanks();
        if (atEnd()) return false;
        // Blanks are ignored in the comparison, so ELSE is found even when written with gaps.
        if (strippedAhead(m_pos, 4) == "ELSE") {
            // Counts four letters but steps over blanks as well: for "E L SE" m_pos moves six
            // places and ends just after the last E.
            for (int letters = 0; letters < 4; ++m_pos)
                if (!isBlank(m_text[m_pos])) ++letters;
            keyword(Token::Else);
            return true;
        }
        const std::uint8_t c = peek();
        // A literal keeps its case and its blanks even within a format item.
        if (isQuote(c)) {
            literal();
            return true;
        }
        if (c >= 0x80 || c < 0x20 || c == 0x7F) {
            m_error = "byte " + hexByte(c) + " in a print format item";
            return false;
        }
        ++m_pos;
        emit(upper(c));
        return true;
    }
};

std::uint16_t scrambleSeedFor(std::span<const std::uint8_t> records) {
    // FNV-1a folded to 16 bits: deterministic, and different programs get
    // different key streams. 0xFFFF is the one state the walk never leaves.
    std::uint32_t h = 2166136261u;
    // The product wraps modulo 2^32, which unsigned arithmetic guarantees, so equal records give
    // the same seed everywhere.
    for (std::uint8_t b : records) h = (h ^ b) * 16777619u;
    const auto seed = static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFF));
    return seed == 0xFFFF ? 0x1D0F : seed;
}

}  // namespace

// The tokenizer lives just for this call, so its view of text stays valid throughout.
StatementsResult tokenizeStatements(std::string_view text) { return LineTokenizer(text).run(); }

TokenizeResult tokenizeProgram(std::string_view text, Scramble scramble) {
    TokenizeResult result;
    std::vector<std::uint8_t> file;
    // Empty until the first numbered line, so that a program may begin with line number 0.
    std::optional<std::uint32_t> previous;
    // Counts text lines, blank ones included, for use in messages; it is not the BASIC line
    // number.
    std::size_t lineNo = 0;
    std::vector<TokenizedLine> tokenized;
    // Drops the file but leaves the warnings gathered so far in the result. It returns a copy, as
    // result itself is captured by reference.
    auto fail = [&result](std::size_t line, std::string message) {
        result.file.clear();
        result.errorLine = line;
        result.error = std::move(message);
        return result;
    };

    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line needs no LF; start then passes the end of the text and the loop stops.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // 0x0D ends a record, and literals and remarks store their bytes unchanged, so a stray one
        // must be stopped before it reaches them.
        if (line.find('\r') != std::string_view::npos) return fail(lineNo, "carriage return inside a line");

        std::size_t i = 0;
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size()) continue;
        if (!isDigit(byteAt(line, i))) return fail(lineNo, "line number expected");
        std::uint32_t number = 0;
        while (i < line.size() && isDigit(byteAt(line, i))) {
            number = number * 10 + (byteAt(line, i) - '0');
            if (number > 0xFFFF) return fail(lineNo, "line number above 65535");
            ++i;
        }
        // A repeated number is refused too, not just a smaller one.
        if (previous && number <= *previous) return fail(lineNo, "line numbers must ascend");
        previous = number;

        // The rest may be empty: a line with nothing but its number gives a record of four bytes.
        StatementsResult statements = tokenizeStatements(line.substr(i));
        if (!statements.ok()) return fail(lineNo, statements.error);
        for (std::string& w : statements.warnings) result.warnings.push_back({lineNo, std::move(w)});
        tokenized.push_back({lineNo, statements.bytes});
        std::vector<std::uint8_t> record;
        record.reserve(statements.bytes.size() + 4);
        record.push_back(static_cast<std::uint8_t>(statements.bytes.size() + 4));
        record.push_back(static_cast<std::uint8_t>(number & 0xFF));
        record.push_back(static_cast<std::uint8_t>(number >> 8));
        record.insert(record.end(), statements.bytes.begin(), statements.bytes.end());
        record.push_back(0x0D);
        // The stored length passing is not enough: loading can lengthen a record, since a name of
        // one letter gains an attribute byte.
        if (loadedRecordLength(record) > kMaxRecordLength)
            return fail(lineNo, "line too long: loaded, the record would exceed 255 bytes");
        file.insert(file.end(), record.begin(), record.end());
    }
    file.push_back(kEndMarker);
    // Runs once all lines have passed, because these traps, such as a loop or a DIM, can span
    // several lines.
    findProgramTraps(tokenized, result.warnings);
    // The program traps were appended after the warnings of single lines. A stable sort puts them
    // in line order and keeps that sequence within a line.
    std::stable_sort(result.warnings.begin(), result.warnings.end(),
                     [](const Warning& a, const Warning& b) { return a.line < b.line; });
    if (scramble == Scramble::Yes) file = scrambleProgram(file);
    // Measured after scrambling, so the scramble header counts towards the limit.
    if (file.size() > kMaxProgramFileSize)
        return fail(lineNo, "program file longer than 64511 bytes");
    result.file = std::move(file);
    return result;
}

std::vector<std::uint8_t> scrambleProgram(std::span<const std::uint8_t> plainFile) {
    // Everything but the end marker is scrambled.
    const std::size_t count = plainFile.empty() ? 0 : std::min<std::size_t>(plainFile.size() - 1, 0xFFFF);
    std::vector<std::uint8_t> out(program::kScrambleHeaderSize + plainFile.size());
    for (std::size_t i = 0; i < plainFile.size(); ++i) out[program::kScrambleHeaderSize + i] = plainFile[i];
    const auto records = std::span<std::uint8_t>(out).subspan(program::kScrambleHeaderSize, count);
    // Taken while the bytes are still plain; the next steps store the seed in the header and then
    // change the bytes in place.
    const std::uint16_t seed = scrambleSeedFor(records);
    program::writeScrambleHeader(out, {static_cast<std::uint16_t>(count), seed});
    program::scrambleBytes(records, seed);
    return out;
}

PlainResult plainProgram(std::span<const std::uint8_t> file) {
    const auto header = program::readScrambleHeader(file);
    // Without a header the bytes are handed back as a copy, with no check that they form a
    // program.
    if (!header) return {{file.begin(), file.end()}, {}};
    std::vector<std::uint8_t> plain(file.begin() + program::kScrambleHeaderSize, file.end());
    // Must precede first(), which requires a count within the span.
    if (header->count > plain.size()) return {{}, "scrambled byte count runs past the end of the file"};
    // Bytes after the count, such as the end marker, were never scrambled and are left as they
    // are.
    program::unscrambleBytes(std::span<std::uint8_t>(plain).first(header->count), header->seed);
    return {std::move(plain), {}};
}

}  // namespace tools
