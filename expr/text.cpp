#include "expr/text.h"

#include <algorithm>
#include <cassert>

#include "expr/expr.h"
#include "vars/vars.h"

namespace expr {

std::size_t textFromExpression(core::Machine& m, std::span<std::uint8_t> buffer, std::size_t maximum) {
    assert(buffer.size() > maximum);
    const vars::StringLocation where = evaluateStringValue(m);
    const auto bytes = vars::bytesOf(m, where);
    const std::size_t n = std::min(bytes.size(), maximum);
    std::copy_n(bytes.begin(), n, buffer.begin());
    buffer[n] = 0x0D;
    return n;
}

}  // namespace expr
