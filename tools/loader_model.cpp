/*
 * Models how the loader reads a program record, in two forms that must agree. LoaderModel::feed()
 * takes the bytes one at a time and keeps the state that tells how the next byte will be read;
 * loadedRecordLength() walks a whole record and counts the bytes it takes once loaded. Both rest
 * on stepContext(), which moves between ordinary text, numbers, print lists and format items, and
 * both deal with remarks, quotes, line references and NEXT before they call it.
 */
#include "tools/loader_model.h"

#include <cstddef>
#include <span>

#include "program/tokens.h"
#include "tools/tools.h"

namespace tools {

using program::Token;
using program::tokenByte;

namespace {

constexpr std::uint8_t kOpenParen = tokenByte(Token::OpenParen);

bool isPrintToken(std::uint8_t b) { return b == tokenByte(Token::Print) || b == tokenByte(Token::Question); }

// The context table: returns true when the byte is copied verbatim (a
// letter so copied gets no attribute byte).
bool stepContext(LoaderContext& context, std::uint8_t b, bool percentStartsFormat) {
    switch (context) {
        case LoaderContext::Ordinary:
            if (isPrintToken(b)) {
                context = LoaderContext::PrintList;
                return true;
            }
            if (b == '.' || isDigit(b)) {
                context = LoaderContext::Number;
                return true;
            }
            return false;
        case LoaderContext::Number:
            // In 1E5 the E closes the number without counting as a name letter, and the 5 opens a
            // number again.
            if (b == 'E') {
                context = LoaderContext::Ordinary;
                return true;
            }
            if (b == '.' || isDigit(b)) return true;
            context = LoaderContext::Ordinary;
            return false;
        case LoaderContext::PrintList:
            if (b == '%' && percentStartsFormat) {
                context = LoaderContext::FormatItem;
                return true;
            }
            if (b == '\\' || b == tokenByte(Token::Else)) {
                context = LoaderContext::Ordinary;
                return true;
            }
            return false;
        case LoaderContext::FormatItem:
            if (b == ',') context = LoaderContext::PrintList;
            if (b == '\\' || b == tokenByte(Token::Else)) context = LoaderContext::Ordinary;
            return true;
    }
    return false;
}

// The loader's look-ahead after a '%' in a print list; a '$' there is the
// format's currency flag, since no string expression starts with it.
bool percentStartsFormatAt(std::span<const std::uint8_t> r, std::size_t i) {
    while (i < r.size() && r[i] == ' ') ++i;
    if (i >= r.size()) return true;
    const std::uint8_t b = r[i];
    if (isQuote(b) || b >= program::kFirstToken) return false;
    if (isUpperLetter(b)) {
        // A string variable ahead, as in A$ or A1$, leaves the '%' part of the print list; a plain
        // A or A1 makes it open a format item.
        std::size_t j = i + 1;
        if (j < r.size() && isDigit(r[j])) ++j;
        if (j < r.size() && r[j] == '$') return false;
    }
    return true;
}

}  // namespace

// The order of the tests matters: remarks, line number bytes and quoted text come first, since
// bytes in them may look like tokens, quotes or letters and must not change the context.
void LoaderModel::feed(std::uint8_t b, bool percentStartsFormat) {
    if (m_inRemark) return;
    if (m_wordBytesLeft > 0) {
        --m_wordBytesLeft;
        return;
    }
    if (m_quote != 0) {
        if (b == m_quote) m_quote = 0;
        return;
    }
    if (m_inNext) {
        // What follows NEXT is skipped up to '\' or ']', and that byte itself is then read in the
        // normal way.
        if (b != '\\' && b != ']') return;
        m_inNext = false;
    }
    if (m_attributeStage != kNoAttribute) {
        // Stage 0 follows the name's letter, 1 its digit, 2 its '$'. For A1$( the stages run 0, 1,
        // 2 and the parenthesis is swallowed as well; a byte that fits none of these goes on to
        // the tests below.
        const std::uint8_t stage = m_attributeStage;
        m_attributeStage = kNoAttribute;
        if (stage == 0 && isDigit(b)) {
            m_attributeStage = 1;
            return;
        }
        if (stage <= 1 && b == '$') {
            m_attributeStage = 2;
            return;
        }
        if (b == kOpenParen) return;
    }
    if (m_afterFn) {
        m_afterFn = false;
        if (isUpperLetter(b)) {
            m_attributeStage = 0;
            return;
        }
    }
    if (b <= 0x20) return;
    if (b == tokenByte(Token::Rem)) {
        m_inRemark = true;
        return;
    }
    if (isQuote(b)) {
        m_quote = b;
        return;
    }
    if (b == tokenByte(Token::LineRef)) {
        m_wordBytesLeft = 2;
        m_context = LoaderContext::Ordinary;
        return;
    }
    if (b == tokenByte(Token::Next)) {
        m_inNext = true;
        return;
    }
    if (stepContext(m_context, b, percentStartsFormat)) return;
    if (b == tokenByte(Token::Fn)) {
        m_afterFn = true;
        return;
    }
    if (isUpperLetter(b)) m_attributeStage = 0;
}

// Follows the loader's conversion of one record, counting what it writes.
std::size_t loadedRecordLength(std::span<const std::uint8_t> r) {
    if (r.size() < 3) return r.size();
    std::size_t n = 3;
    std::size_t i = 3;
    LoaderContext context = LoaderContext::Ordinary;
    auto takeAttribute = [&r, &i] {
        // Digit, '$' and '(' are each optional but must come in this order; A1$( shrinks from four
        // bytes to two, the letter and one attribute byte.
        if (i < r.size() && isDigit(r[i])) ++i;
        if (i < r.size() && r[i] == '$') ++i;
        if (i < r.size() && r[i] == kOpenParen) ++i;
    };
    while (i < r.size()) {
        const std::uint8_t b = r[i++];
        if (b == 0x0D) return n + 1;
        if (b <= 0x20) continue;
        if (b == tokenByte(Token::Rem)) {
            // A remark counts as its REM byte alone. Line references in it are stepped over three
            // bytes at a time, so a number byte of 0x0D is not taken for the record's end.
            ++n;
            while (i < r.size() && r[i] != 0x0D) i += (r[i] == tokenByte(Token::LineRef)) ? 3 : 1;
            continue;
        }
        if (isQuote(b)) {
            ++n;
            while (i < r.size()) {
                const std::uint8_t c = r[i++];
                ++n;
                if (c == 0x0D) return n;
                if (c == b) break;
            }
            continue;
        }
        if (b == tokenByte(Token::LineRef)) {
            n += 3;
            // i is already past the token, so two more bytes finish the reference.
            i += 2;
            context = LoaderContext::Ordinary;
            continue;
        }
        if (b == tokenByte(Token::Next)) {
            ++n;
            while (i < r.size() && r[i] != '\\' && r[i] != ']' && r[i] != 0x0D) ++i;
            continue;
        }
        const bool format = context == LoaderContext::PrintList && b == '%' && percentStartsFormatAt(r, i);
        if (stepContext(context, b, format)) {
            ++n;
            continue;
        }
        if (b == tokenByte(Token::Fn) && i < r.size() && isUpperLetter(r[i])) {
            ++i;
            takeAttribute();
            n += 2;
            continue;
        }
        if (isUpperLetter(b)) {
            takeAttribute();
            n += 2;
            continue;
        }
        ++n;
    }
    return n;
}

}  // namespace tools
