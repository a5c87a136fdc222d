// tools/loader_model.h: the loader's context state machine, fed byte by byte.
// The tokenizer and the lister feed it every byte they store or read, so
// they see print item lists, format items and numbers exactly where the
// loader will, and make the same decisions about letters.
#pragma once

#include <cstdint>

namespace tools {

enum class LoaderContext : std::uint8_t { Ordinary = 0, Number = 1, PrintList = 3, FormatItem = 4 };

class LoaderModel {
public:
    [[nodiscard]] LoaderContext context() const { return m_context; }

    // One stored byte of statement text. percentStartsFormat tells whether a
    // '%' in a print list starts a format item (the loader decides that by
    // looking ahead; the caller has the text ahead and decides the same way).
    void feed(std::uint8_t b, bool percentStartsFormat = false);

private:
    LoaderContext m_context = LoaderContext::Ordinary;
    std::uint8_t m_attributeStage = kNoAttribute;  // after a converted letter: what it may still take
    bool m_afterFn = false;
    bool m_inNext = false;
    bool m_inRemark = false;
    std::uint8_t m_quote = 0;
    int m_wordBytesLeft = 0;

    static constexpr std::uint8_t kNoAttribute = 3;
};

[[nodiscard]] constexpr bool isUpperLetter(std::uint8_t b) { return b >= 'A' && b <= 'Z'; }
[[nodiscard]] constexpr bool isDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }
[[nodiscard]] constexpr bool isQuote(std::uint8_t b) { return b == '"' || b == '\''; }

}  // namespace tools
