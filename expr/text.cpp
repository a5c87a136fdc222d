/*
 * Evaluates a string expression into a CR-ended buffer, the form a file name keeps between its
 * reading and its parsing into an FCB.
 */
#include "expr/text.h"

#include <algorithm>
#include <cassert>

#include "core/errors.h"
#include "expr/expr.h"
#include "vars/vars.h"

namespace expr {

std::size_t textFromExpression(core::Machine& m, std::span<std::uint8_t> buffer, std::size_t maximum) {
    assert(buffer.size() > maximum);
    const vars::StringLocation where = evaluateStringValue(m);
    const auto bytes = vars::bytesOf(m, where);
    // Longer strings are cut without an error: ABCDE with maximum 3 leaves ABC, then the CR at
    // index 3.
    const std::size_t n = std::min(bytes.size(), maximum);
    std::copy_n(bytes.begin(), n, buffer.begin());
    buffer[n] = 0x0D;
    return n;
}

FileNameText readFileName(core::Machine& m) {
    FileNameText name;
    name.length = textFromExpression(m, name.bytes, files::kNameTextLimit);
    return name;
}

void nameFile(core::Machine& m, const FileNameText& name, std::uint16_t fcb) {
    // readFileName lets an empty name through; it is refused here, before the FCB is parsed into.
    if (name.length == 0) core::raise(core::ErrorCode::File);
    files::parseFileName(m, name.text(), fcb);
}

}  // namespace expr
